#pragma once

#include <juce_events/juce_events.h>

class BankData;
class Data;
class FileManager;

/** The file manager's writers of the system's own files: the bank, the
    bank memory, the pattern set, the global settings and a sample, each as
    one chunk file through SafeFileWriter, and the check that a target may be
    replaced. Every written file is broadcast as saved; failures are shown as
    warning boxes. Message thread only. */
class DataFileSaver
{
public:
    explicit DataFileSaver(FileManager& files) : m_files(files) {}

    /** Saves the bank to its saved file, or asks for one when it has none. */
    bool saveBankData();
    bool saveAllData();

    bool executeSaveBankData(const juce::File& file);
    bool executeSaveBankData(const juce::File& file, BankData* bank);
    bool executeSaveAllData(const juce::File& file);
    bool executeSaveSequenceSet(const juce::File& file);
    bool executeSaveGlobalData(const juce::File& file);
    bool executeSaveSampleData(int sample, const juce::File& file);

    /** True when the target does not exist or is a writable file; otherwise
        says so. Deletes nothing. */
    bool deleteTargetFile(const juce::File& file);

    /** Broadcasts that a file was written, from the sender. */
    static void broadcastFileSaved(juce::MessageListener* sender);

private:
    /** Writes one item as one chunk file; shows what failed. */
    bool writeItem(Data* item, const juce::File& file);

    FileManager& m_files;

    JUCE_DECLARE_NON_COPYABLE(DataFileSaver)
};
