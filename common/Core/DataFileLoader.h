#pragma once

#include <juce_core/juce_core.h>

class BankData;
class Data;
class FileManager;

/** The file manager's loaders of the system's own files: a bank (into the
    current bank or into a given one), the bank memory, the pattern set and
    the global settings, and the new empty bank. Each file is read into a
    scratch object first, so a damaged file changes nothing; failures are
    shown as warning boxes. Message thread only. */
class DataFileLoader
{
public:
    explicit DataFileLoader(FileManager& files) : m_files(files) {}

    bool executeLoadBankData(const juce::File& file, bool askDiscard);
    bool executeLoadBankData(const juce::File& file, BankData* bank);
    bool executeLoadAllData(const juce::File& file, bool askDiscard);
    bool executeLoadSequenceSet(const juce::File& file);
    bool executeLoadGlobalData(const juce::File& file);
    void newBankData();

    /** Loads one item from a file; false after saying why. */
    static bool loadItem(Data& item, const juce::File& file);

private:
    void clearUndoHistory();

    FileManager& m_files;

    JUCE_DECLARE_NON_COPYABLE(DataFileLoader)
};
