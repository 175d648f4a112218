#pragma once

#include <juce_core/juce_core.h>

/** Every file chooser, load, save, import and export. */
class FileManager
{
public:
    FileManager() = default;
    virtual ~FileManager() = default;

    bool executeLoadBankData(const juce::File&, bool) { return false; }
    bool executeLoadSampleData(int, const juce::File&) { return false; }
    bool executeLoadSequenceSet(const juce::File&) { return false; }
    bool executeImportSequenceFromSmf(int, const juce::File&) { return false; }
};
