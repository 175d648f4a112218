#pragma once

#include <juce_events/juce_events.h>

#include "common/Core/DataFileLoader.h"
#include "common/Core/DataFileSaver.h"
#include "common/Core/FileChoosers.h"
#include "common/Core/SampleAndPatternFiles.h"

class AllData;
class BankData;
class GlobalData;
class SampleData;
class SequenceData;
class SequenceSet;

/** The application's one place for file work: the file choosers, loading and
    saving the system's own files, sample import and export and Standard MIDI
    File import and export, the overwrite question and the remembered folders.

    Every chooser and box runs inside the GUI controller's modal bracket,
    which is given back before the chosen file is acted on. Every file is
    written through SafeFileWriter, so a failed save leaves the old file as it
    was; loads go into scratch objects and change the data only on success.
    Failures are shown as warning boxes and not passed on. Message thread only.

    The work itself is done by its parts: FileChoosers (the choosers and the
    remembered folders), DataFileLoader and DataFileSaver (the system's own
    files) and SampleAndPatternFiles (samples and Standard MIDI Files). */
class FileManager : public juce::MessageListener
{
public:
    /** The folder kinds remembered per kind of file. */
    enum FilePathType
    {
        backupFile = 0,
        bankFile = 1,
        sampleFile = 2,
        patternFile = 3,
        globalFile = 4,
        importableSampleFile = 5,
        importablePatternFile = 6
    };

    /** The formats of executeExportSample. */
    enum SampleExportFormat
    {
        waveFormat = 0,
        aiffFormat = 1
    };

    FileManager() = default;
    ~FileManager() override = default;

    /** Where the kind's chooser starts (FileChoosers::getInitialFolder). */
    juce::File getInitialFolder(int kind) const;
    /** Stores the file's folder for the kind; a file that does not exist
        stores its parent when that exists, otherwise nothing. */
    void setInitialFolder(int kind, const juce::File& file);
    /** True when the file exists as a file; otherwise says so. */
    bool checkFileExisting(const juce::File& file);
    bool checkBankMemorySampleFreeSpace() const;
    bool checkBankMemorySequenceFreeSpace() const;

    SampleData* getSampleData(int sample) const;
    SequenceData* getSequenceData(int pattern) const;
    SequenceSet* getSequenceSet() const;
    AllData* getAllData() const;
    GlobalData* getGlobalData() const;

    // Choosers that load
    bool openBankData();
    bool openAllData();
    bool openSequenceSet();
    bool openGlobalData();
    bool openSampleData(int sample);
    bool importSequenceFromSmf(int pattern);
    juce::File showWriteBankFileSelector();

    // Loading: true when the data changed
    bool executeLoadBankData(const juce::File& file, bool askDiscard);
    bool executeLoadBankData(const juce::File& file, BankData* bank);
    bool executeLoadAllData(const juce::File& file, bool askDiscard);
    bool executeLoadSequenceSet(const juce::File& file);
    bool executeLoadGlobalData(const juce::File& file);
    /** Checks the file and posts the load to this object; always false. */
    bool executeLoadSampleData(int sample, const juce::File& file);
    /** True for a regular sample or audio file: what executeLoadSampleData takes. */
    static bool isLoadableSampleFile(const juce::File& file);
    /** Posts the load of a file already found loadable, without checking it again. */
    void postLoadSampleData(int sample, const juce::File& file);
    bool executeLoadMsSample(int sample, const juce::File& file);
    bool executeImportSample(int sample, const juce::File& file);
    bool executeImportSequenceFromSmf(int pattern, const juce::File& file);
    void handleMessage(const juce::Message& message) override;
    void newBankData();
    void newAllData() {}

    // Choosers that save
    bool saveAsBankData();
    bool saveAsSequenceSet();
    bool saveAsSampleData(int sample);
    bool saveAsGlobalData();
    bool saveAsAllData();
    bool exportSequenceToSmf(int pattern);
    bool exportSampleAsWave(int sample);
    bool exportSampleAsAiff(int sample);
    juce::File showReceiveBankFileSelector();
    juce::File showBackupFileSelector();
    bool showMultipleReceiveBankSelector();

    bool saveBankData();
    bool saveAllData();

    // Writers: true when the file was written
    bool executeSaveBankData(const juce::File& file);
    bool executeSaveBankData(const juce::File& file, BankData* bank);
    bool executeSaveAllData(const juce::File& file);
    bool executeSaveSequenceSet(const juce::File& file);
    bool executeSaveGlobalData(const juce::File& file);
    bool executeSaveSampleData(int sample, const juce::File& file);
    bool executeExportSampleAsWave(int sample, const juce::File& file);
    bool executeExportSampleAsAiff(int sample, const juce::File& file);
    bool executeExportSample(int format, int sample, const juce::File& file);
    bool executeExportSequenceToSmf(int pattern, const juce::File& file);

    /** The file with the extension put in place of any other; when that
        names an existing file the overwrite question decides, and Cancel
        gives the nonexistent file. */
    juce::File addExtension(const juce::File& file, const juce::String& extension);
    bool confirmFileOverwrite(const juce::String& fileName);
    /** Checks that the target can be replaced: true when it does not exist
        or is a writable file; otherwise says so. Deletes nothing. */
    bool deleteTargetFile(const juce::File& file);

    static constexpr const char* kAllDataExtension = ".vxgbx_all";
    static constexpr const char* kBankExtension = ".vxgbx_bank";
    static constexpr const char* kSampleExtension = ".vxgbx_sample";
    static constexpr const char* kSequenceSetExtension = ".vxgbx_seq";
    static constexpr const char* kGlobalExtension = ".vxgbx_glob";
    static constexpr const char* kMidiExtension = ".mid";
    static constexpr const char* kWaveExtension = ".wav";
    static constexpr const char* kAiffExtension = ".aif";

private:
    FileChoosers m_choosers{*this};
    DataFileLoader m_loader{*this};
    DataFileSaver m_saver{*this};
    SampleAndPatternFiles m_samplesAndPatterns{*this};

    JUCE_DECLARE_NON_COPYABLE(FileManager)
};
