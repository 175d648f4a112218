#pragma once

#include <functional>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>
#include <memory>
#include <vector>

#include "common/Core/OwnedWindow.h"
#include "common/GUI/Model/WaveGraphViewInfo.h"
#include "common/GUI/Model/WaveSelectedStatus.h"
#include "library/tbx/CTBXSingleton.h"

namespace juce
{
class ApplicationCommandManager;
}

class ActionManager;
class AudioEngine;
class AudioPlayerManager;
class DataCenter;
class DebugWindow;
class FileManager;
class OpenRequestQueue;
class GuiController;
class ReceiveBankSelectionState;
class SampleImportExportManager;
class StringTable;
class UsbSessionManager;
class WriteBankSelectionState;

/** The application's spine: builds every service and manager in a fixed order,
    holds the current edit state and hands out the managers. Message thread only. */
class Host : public CTBXSingleton<Host>, private juce::MessageListener, private juce::ChangeListener
{
public:
    /** The largest waveform scale taken from the preferences, in samples per pixel column. */
    static constexpr int kMaxWaveGraphViewScale = 1 << 30;

    Host();
    ~Host() override;

    DataCenter* getDataCenter() const { return m_dataCenter.get(); }
    StringTable* getStringTable() const { return m_stringTable.get(); }
    FileManager* getFileManager() const { return m_fileManager.get(); }
    GuiController* getGuiController() const { return m_guiController.get(); }
    AudioPlayerManager* getAudioPlayerManager() const { return m_audioPlayerManager.get(); }
    UsbSessionManager* getUsbSessionManager() const { return m_usbSessionManager.get(); }
    ActionManager* getActionManager() const { return m_actionManager.get(); }
    juce::ApplicationCommandManager* getCommandManager() const { return m_commandManager.get(); }
    juce::UndoManager* getUndoManager() const { return m_undoManager.get(); }
    ReceiveBankSelectionState* getReceiveBankSelectionState() const { return m_receiveBankSelection.get(); }
    WriteBankSelectionState* getWriteBankSelectionState() const { return m_writeBankSelection.get(); }
    int getCurrentSequenceNumber() const { return m_currentSequence; }
    WaveSelectedStatus getSampleSelectedStatus() const { return m_sampleSelectedStatus; }
    WaveGraphViewInfo getWaveGraphViewInfo() const { return m_waveGraphViewInfo; }
    AudioEngine* getAudioEngine() const;
    bool isEnableQuickTime() const;
    int getCurrentSampleNumber() const;
    int getCurrentEditTargetType() const;

    void changeEditTargetType(int type);
    void changeCurrentSequence(int sequence);
    void changeCurrentSample(int sample);
    void setSampleSelectedStatus(const WaveSelectedStatus& status);
    void clearSampleSelectedStatus();
    void setWaveGraphViewInfo(const WaveGraphViewInfo& info);
    void resetCurrentSampleToPlayer(bool restart);
    void initCurrentBank();
    void changeCurrentBank(int) {}
    void broadcastChangeMessage();
    /** Has the window factory create the debug window when there is none;
        message 3 deletes it. */
    void showDebugWindow();
    DebugWindow* getDebugWindow() const { return m_debugWindow.get(); }

    /** True when the application may quit now: not while a modal dialog
        shows or files wait to be opened. From the save question on, open
        requests are refused, and again taken when the question is cancelled. */
    bool receiveQuitRequest();
    /** Whether open requests are taken now: not once quitting has begun. */
    bool canTakeOpenRequests() const { return !m_quitting; }
    bool isReady() const;

    bool createMainWindow(const juce::File& file);
    /** Shows, once the main window exists, what went wrong while the data were
        prepared at start-up. */
    void showStartupWarnings();
    /** Opens the file to open as its kind asks; an all-data or global file
        is named in a box that says where it is opened. */
    void openShouldOpenFile();
    /** Whether openShouldOpenFile() would open a file now: the services are
        there and no modal dialog is showing. */
    bool canOpenFileNow() const;
    void setFileToOpen(const juce::File& file) { m_fileToOpen = file; }
    /** The files of the open messages not opened yet. */
    int getNumFilesWaitingToOpen() const;
    /** Told by the GUI controller when a modal dialog has closed: the next
        waiting file is opened then. */
    void modalDialogClosed();

    static constexpr int kLocalizedStringReadBufferSize = 5120;

private:
    /** Says, when the preferences folder is not the user's or cannot be
        used, which folder it is and whose, and that the settings of this run
        are not kept. */
    void showPreferencesFolderWarning();
    void build();
    void tearDown();
    template <class T>
    void createSingleton(const char* name);
    void releaseLastSingleton();
    void loadFrameworkStrings();
    /** The box for a file that is opened elsewhere: the key's text, the
        file's path, and where to open it (the key's "_Detail2"). */
    static void showOpenedElsewhere(const juce::String& key, const juce::File& file);

    void handleMessage(const juce::Message& message) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    std::unique_ptr<DataCenter> m_dataCenter;
    std::unique_ptr<StringTable> m_stringTable;
    std::unique_ptr<GuiController> m_guiController;
    std::unique_ptr<AudioPlayerManager> m_audioPlayerManager;
    std::unique_ptr<SampleImportExportManager> m_sampleImportExportManager;
    std::unique_ptr<UsbSessionManager> m_usbSessionManager;
    std::unique_ptr<ActionManager> m_actionManager;
    std::unique_ptr<FileManager> m_fileManager;
    std::unique_ptr<juce::ApplicationCommandManager> m_commandManager;
    std::unique_ptr<juce::UndoManager> m_undoManager;
    int m_currentSequence = 0;
    WaveSelectedStatus m_sampleSelectedStatus;
    WaveGraphViewInfo m_waveGraphViewInfo;
    juce::File m_fileToOpen;
    /** Every open message's file, opened in turn while no dialog shows. */
    std::unique_ptr<OpenRequestQueue> m_openRequests;
    bool m_quitting = false;
    std::unique_ptr<ReceiveBankSelectionState> m_receiveBankSelection;
    std::unique_ptr<WriteBankSelectionState> m_writeBankSelection;
    OwnedWindow<DebugWindow> m_debugWindow;

    /** Destroy calls of the singletons this Host created, in creation order. */
    std::vector<std::pair<juce::String, std::function<void()>>> m_singletons;
};
