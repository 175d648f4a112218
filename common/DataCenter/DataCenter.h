#pragma once

#include <memory>

#include <juce_core/juce_core.h>

class AllData;
class BankData;
class BankDataInformation;
class CurrentBankEdits;
class EffectParameterAccessor;
class GlobalData;
class PreferencesFolder;
class StringTable;

/** The one owner of the data tree: the bank being edited (the current bank),
    the eight stored banks with their global settings (the all data), the
    instrument's current global settings and the effect parameter accessor.
    It keeps the document state (modified flag, the file last saved or
    loaded) and offers the bank-level edits: clear, cut, copy, paste and swap
    of samples and patterns, copy and swap of stored banks. Edits of the
    current bank run through the installed CurrentBankEdits (the application's
    undoable actions), and the clipboard carries samples and patterns between
    slots, banks and program runs. Message thread only. */
class DataCenter
{
public:
    static constexpr const char* kSampleClipboardFormat = "V4807ClipboardSampleData";
    static constexpr const char* kSequenceClipboardFormat = "V4807ClipboardSequenceData";

    /** Builds the tree and reads the stored global settings from the
        preferences folder, which it holds until it goes. The string table is
        not owned. */
    explicit DataCenter(const StringTable* stringTable);
    /** Writes the stored global settings into the folder found at
        construction, unless the file could not be read then for a reason
        that may pass or the folder is not the user's; then deletes the tree. */
    virtual ~DataCenter();

    /** Installs the edits that clear, paste, cut, swap and copy go through;
        null puts back the ones that do nothing. */
    void setEdits(std::unique_ptr<CurrentBankEdits> edits);

    BankData* getCurrentBank() const { return m_currentBank.get(); }
    GlobalData* getGlobalData() const { return m_globalData.get(); }
    AllData* getAllData() const { return m_allData.get(); }
    EffectParameterAccessor* getEffectParameterAccessor() const { return m_effectParameterAccessor.get(); }
    const BankDataInformation* getBankDataInformation(int index) const;

    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }
    const juce::File& getSavedFile() const { return m_savedFile; }
    void setSavedFile(const juce::File& file) { m_savedFile = file; }
    void clearSavedFile() { m_savedFile = juce::File(); }

    /** The current bank back to its defaults, not modified, no saved file;
        the stored banks and global settings stay. */
    void initialize();

    /** True when the current bank's samples (patterns) fit their memory. */
    bool checkBankMemorySampleFreeSpace() const;
    bool checkBankMemorySequenceFreeSpace() const;

    /** Starts a new named transaction of the undo history. */
    void beginUndoProcess(const juce::String& name);

    void clearSample(int index);
    /** Puts the sample's chunk on the clipboard; false when that failed. */
    bool copySample(int index);
    /** Copies, and clears the sample only when the copy succeeded. */
    void cutSample(int index);
    void pasteSample(int index);
    /** Sample b := sample a, not undoable; false when the sample memory is
        already over its limit (after saying so) or a sample is missing. */
    bool copySample(int a, int b);
    void swapSample(int a, int b);

    void clearSequence(int index);
    /** Puts the pattern's image on the clipboard; false when that failed. */
    bool copySequence(int index);
    void cutSequence(int index);
    void pasteSequence(int index);
    void copySequence(int a, int b);
    void swapSequence(int a, int b);

    void copyBank(int from, int to);
    void swapBank(int a, int b);

private:
    std::unique_ptr<CurrentBankEdits> m_edits;
    std::unique_ptr<AllData> m_allData;
    std::unique_ptr<BankData> m_currentBank;
    std::unique_ptr<GlobalData> m_globalData;
    std::unique_ptr<EffectParameterAccessor> m_effectParameterAccessor;
    /** The folder of the stored global settings, as found at construction. */
    std::unique_ptr<PreferencesFolder> m_settingsFolder;
    /** The stored global settings file is there but was not read: it keeps
        what it holds. */
    bool m_storedSettingsNotRead = false;
    bool m_modified = false;
    juce::File m_savedFile;

    JUCE_DECLARE_NON_COPYABLE(DataCenter)
};
