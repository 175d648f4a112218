#pragma once

#include <juce_events/juce_events.h>

#include "common/Base/ModalRunner.h"

class FileManager;

/** The file manager's choosers and remembered folders: each chooser starts
    in the folder remembered for its kind of file, hands the chosen file to
    the file manager's loader or writer and remembers its folder; the save
    choosers add the extension and ask before replacing a file; the receive
    selectors choose target files and folders for the bank memory. Message
    thread only. */
class FileChoosers
{
public:
    explicit FileChoosers(FileManager& files) : m_files(files) {}

    /** The folder stored for the kind, else the first folder stored for any
        kind; with none stored, the folder of the current bank's file when the
        user may write it, else the user's documents folder. */
    juce::File getInitialFolder(int kind) const;
    /** Stores the file's folder for the kind; a file that does not exist
        stores its parent when that exists, otherwise nothing. */
    void setInitialFolder(int kind, const juce::File& file);

    bool openBankData();
    bool openAllData();
    bool openSequenceSet();
    bool openGlobalData();
    bool openSampleData(int sample);
    bool importSequenceFromSmf(int pattern);
    juce::File showWriteBankFileSelector();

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

    /** The file with the extension put in place of any other; when that
        names an existing file the overwrite question decides, and Cancel
        gives the nonexistent file. */
    juce::File addExtension(const juce::File& file, const juce::String& extension);
    bool confirmFileOverwrite(const juce::String& fileName);

private:
    /** Runs a chooser inside the bracket and gives the bracket back; the
        nonexistent file when it was refused or cancelled. */
    juce::File choose(ModalChooser::Kind kind, const juce::String& titleKey, int folderKind,
                      const juce::String& filter, const juce::String& fileName = {});
    /** A save chooser proposing the name (when there is one) with the
        extension, then the extension; the nonexistent file when nothing is to
        be saved. */
    juce::File chooseSaveFile(const juce::String& titleKey, int folderKind, const juce::String& extension,
                              const juce::String& name = {});
    /** The sample's name; empty when there is no such sample. */
    juce::String sampleName(int sample) const;

    FileManager& m_files;

    JUCE_DECLARE_NON_COPYABLE(FileChoosers)
};
