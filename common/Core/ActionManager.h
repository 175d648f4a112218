#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "common/Core/BankMemoryCommands.h"
#include "common/Core/CommandIds.h"
#include "common/Core/CommandTable.h"
#include "common/Core/EditCommands.h"
#include "common/Core/FileCommands.h"
#include "common/Core/GuiController.h"
#include "common/Core/SampleCommands.h"
#include "common/Core/TransferCommands.h"
#include "common/Core/WindowCommands.h"
#include "common/GUI/Model/WaveSelectedStatus.h"
#include "library/tbx/CTBXSingleton.h"

class SampleData;
class UsbSession;

/** The command target at the end of every window's command target chain.

    It lists the commands of the CommandTable, tells the command manager each
    command's current name and enabled state, runs a command's handler and
    saves the banks of a finished bank-memory receive. The handlers live in
    groups as the menus group them (file, edit, sample, transfer, bank memory,
    window); each handler below hands over to its group. Host creates the one
    instance and registers its commands. Message thread only. */
class ActionManager : public juce::ApplicationCommandTarget,
                      public juce::MessageListener,
                      public CTBXSingleton<ActionManager>
{
public:
    /** The highest command id; ids run from 1. */
    static constexpr int kNumCommands = CommandTable::kNumCommands;

    using ModifierCode = CommandTable::ModifierCode;
    using SpecialKeyCode = CommandTable::SpecialKeyCode;
    using FlagsFunction = CommandTable::FlagsFunction;
    using PerformFunction = CommandTable::PerformFunction;
    using CommandDesc = CommandTable::CommandDesc;

    /** The command table's rows; row n describes command id n. */
    static constexpr const CommandDesc (&m_descs)[kNumCommands + 1] = CommandTable::m_descs;

    ActionManager();
    ~ActionManager() override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands(juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) override;
    /** Runs the command's handler. True for every command of the table, what
        ever the handler made of it: the framework takes a false as a command
        that was shown active but could not run. */
    bool perform(const InvocationInfo& info) override;
    /** Runs the command's handler and returns its result: false for an id
        outside the table, a row without a handler, and a command that did not
        do its work (refused, cancelled, failed). */
    bool performCommand(int id);
    void handleMessage(const juce::Message& message) override;

    /** The table's default key of a command; an empty key press for none. */
    static juce::KeyPress getDefaultKeyPress(int id) { return CommandTable::getDefaultKeyPress(id); }

    void setMenuEnable(bool enable) { m_menuEnabled = enable; }
    bool isMenuEnable() const { return m_menuEnabled; }
    /** True when the Host and its GUI controller exist, no modal dialog, bank
        select or overlay is showing and the menus are enabled. */
    bool canExecuteMenu() const;

    /** The file a running back-up is saved to; the nonexistent file for none. */
    const juce::File& getBackupTargetFile() const { return m_bankMemoryCommands.getBackupTargetFile(); }

    /** Takes the job over and starts it behind the communication dialog; false
        when it did not start (the job is then deleted). */
    bool startUsbSession(UsbSession* job, const juce::String& titleKey, bool stopPlayers,
                         GuiController::UsbSessionType dialogType)
    {
        return m_transferCommands.startUsbSession(job, titleKey, stopPlayers, dialogType);
    }
    /** The warning before writing to the instrument; true when confirmed. */
    bool confirmWritingData(bool mayBeSkipped, bool isWrite)
    {
        return m_transferCommands.confirmWritingData(mayBeSkipped, isWrite);
    }

    /** Runs a waveform edit on the current sample as the undo step "WaveEdit". */
    bool executeSampleEdit(void (*edit)(SampleData*, WaveSelectedStatus*), bool clearSelection)
    {
        return m_sampleCommands.executeSampleEdit(edit, clearSelection);
    }
    /** Converts the current sample's rate as the undo step "FsConvert". */
    bool executeSampleConvert(double rate) { return m_sampleCommands.executeSampleConvert(rate); }

    /** The yes/no/cancel question before a file is replaced: 1 overwrite,
        2 save as, 0 cancel (also when the modal bracket is taken). */
    int confirmFileOverwrite(const juce::String& fileName)
    {
        return m_bankMemoryCommands.confirmFileOverwrite(fileName);
    }
    /** Saves the banks of a finished selected-bank receive to their files. */
    void saveReceivedBankDataToFile() { m_bankMemoryCommands.saveReceivedBankDataToFile(); }

    // The handlers, one per command.
    bool performNewBankData() { return m_fileCommands.performNewBankData(); }
    bool performOpenBankData() { return m_fileCommands.performOpenBankData(); }
    bool performSaveBankData() { return m_fileCommands.performSaveBankData(); }
    bool performSaveAsBankData() { return m_fileCommands.performSaveAsBankData(); }
    bool performLoadSample() { return m_fileCommands.performLoadSample(); }
    bool performSaveSample() { return m_fileCommands.performSaveSample(); }
    bool performExportSampleToWav() { return m_fileCommands.performExportSampleToWav(); }
    bool performExportSampleToAiff() { return m_fileCommands.performExportSampleToAiff(); }
    bool performLoadSequence() { return m_fileCommands.performLoadSequence(); }
    bool performSaveSequence() { return m_fileCommands.performSaveSequence(); }
    bool performImportSequence() { return m_fileCommands.performImportSequence(); }
    bool performExportSequence() { return m_fileCommands.performExportSequence(); }
    bool performLoadGlobal() { return m_fileCommands.performLoadGlobal(); }
    bool performSaveGlobal() { return m_fileCommands.performSaveGlobal(); }
    bool performEditUndo() { return m_editCommands.performEditUndo(); }
    bool performEditRedo() { return m_editCommands.performEditRedo(); }
    bool performEditCut() { return true; }
    bool performEditCopy() { return true; }
    bool performEditPaste() { return true; }
    bool performEditClear() { return true; }
    bool performEditInitSample() { return m_editCommands.performEditInitSample(); }
    bool performEditInitBank() { return false; }
    bool performEditInitGlobal() { return m_editCommands.performEditInitGlobal(); }
    bool performShowBankMemoryEdit() { return m_windowCommands.performShowBankMemoryEdit(); }
    bool performReceiveAllBanks() { return m_bankMemoryCommands.performReceiveAllBanks(); }
    bool performWriteAllBanks() { return m_bankMemoryCommands.performWriteAllBanks(); }
    bool performReceiveCurrentBank() { return m_transferCommands.performReceiveCurrentBank(); }
    bool performTransmitCurrentBank() { return m_transferCommands.performTransmitCurrentBank(); }
    bool performReceiveBank() { return false; }
    bool performWriteBank() { return false; }
    bool performReceiveEditTarget() { return m_transferCommands.performReceiveEditTarget(); }
    bool performTransmitEditTarget() { return m_transferCommands.performTransmitEditTarget(); }
    bool performReceiveSample() { return m_transferCommands.performReceiveSample(); }
    bool performTransmitSample() { return m_transferCommands.performTransmitSample(); }
    bool performPreviewParameter() { return m_transferCommands.performPreviewParameter(); }
    bool performReceiveSequence() { return m_transferCommands.performReceiveSequence(); }
    bool performTransmitSequence() { return m_transferCommands.performTransmitSequence(); }
    bool performReceiveEffect() { return m_transferCommands.performReceiveEffect(); }
    bool performTransmitEffect() { return m_transferCommands.performTransmitEffect(); }
    bool performReceiveGlobal() { return m_transferCommands.performReceiveGlobal(); }
    bool performWriteGlobal() { return m_transferCommands.performWriteGlobal(); }
    bool performSampleSelectAll() { return m_sampleCommands.performSampleSelectAll(); }
    bool performSampleSelectedToRange() { return m_sampleCommands.performSampleSelectedToRange(); }
    bool performSampleRangeToSelected() { return m_sampleCommands.performSampleRangeToSelected(); }
    bool performSampleConvertTo48() { return executeSampleConvert(48000.0); }
    bool performSampleConvertTo24() { return executeSampleConvert(24000.0); }
    bool performSampleConvertTo12() { return executeSampleConvert(12000.0); }
    bool performSampleConvertTo6() { return executeSampleConvert(6000.0); }
    bool performSampleDeleteSample() { return m_sampleCommands.performSampleDeleteSample(); }
    bool performSampleTruncate() { return m_sampleCommands.performSampleTruncate(); }
    bool performSampleSilence() { return m_sampleCommands.performSampleSilence(); }
    bool performSampleNormalize() { return m_sampleCommands.performSampleNormalize(); }
    bool performSampleFadeIn() { return m_sampleCommands.performSampleFadeIn(); }
    bool performSampleFadeOut() { return m_sampleCommands.performSampleFadeOut(); }
    bool performSamplePlayerPlayStop() { return m_sampleCommands.performSamplePlayerPlayStop(); }
    bool performSamplePlayerRewind() { return m_sampleCommands.performSamplePlayerRewind(); }
    bool performGuiUpdateFileTree() { return m_windowCommands.performGuiUpdateFileTree(); }
    bool performBankMemoryBackup() { return m_bankMemoryCommands.performBankMemoryBackup(); }
    bool performBankMemoryRestore() { return m_bankMemoryCommands.performBankMemoryRestore(); }
    bool performBankMemoryReceiveBank() { return m_bankMemoryCommands.performBankMemoryReceiveBank(); }
    bool performBankMemoryWriteBank() { return m_bankMemoryCommands.performBankMemoryWriteBank(); }
    bool performPrevTarget() { return m_sampleCommands.performPrevTarget(); }
    bool performNextTarget() { return m_sampleCommands.performNextTarget(); }
    bool performPreferences() { return m_windowCommands.performPreferences(); }
    bool performAbout() { return m_windowCommands.performAbout(); }
    bool performQuit() { return m_windowCommands.performQuit(); }
    bool performImportSample() { return true; }

private:
    /** The name a command reads under the current state; the table name when
        nothing overrides it. */
    juce::String getOverriddenName(int id, const juce::String& tableName) const;

    bool m_menuEnabled = true;
    FileCommands m_fileCommands{*this};
    EditCommands m_editCommands{*this};
    SampleCommands m_sampleCommands{*this};
    TransferCommands m_transferCommands{*this};
    BankMemoryCommands m_bankMemoryCommands{*this};
    WindowCommands m_windowCommands{*this};

    JUCE_DECLARE_NON_COPYABLE(ActionManager)
};
