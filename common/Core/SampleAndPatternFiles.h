#pragma once

#include <juce_data_structures/juce_data_structures.h>

class FileManager;

/** The file manager's sample and pattern files: a sample loaded from the
    system's own sample file or imported from an audio file behind the
    progress dialog, a sample exported as WAVE or AIFF, and a pattern
    imported from or exported to a Standard MIDI File. Loads and imports are
    undoable; failures are shown as warning boxes. Message thread only. */
class SampleAndPatternFiles
{
public:
    explicit SampleAndPatternFiles(FileManager& files) : m_files(files) {}

    /** Checks the file and posts the load to the file manager; always false. */
    bool executeLoadSampleData(int sample, const juce::File& file);
    /** True for a regular sample or audio file: what executeLoadSampleData takes. */
    static bool isLoadableSampleFile(const juce::File& file);
    bool executeLoadMsSample(int sample, const juce::File& file);
    bool executeImportSample(int sample, const juce::File& file);
    bool executeImportSequenceFromSmf(int pattern, const juce::File& file);

    bool executeExportSampleAsWave(int sample, const juce::File& file);
    bool executeExportSampleAsAiff(int sample, const juce::File& file);
    bool executeExportSample(int format, int sample, const juce::File& file);
    bool executeExportSequenceToSmf(int pattern, const juce::File& file);

private:
    /** The global and keyboard MIDI channels of the global settings. */
    void getMidiChannels(int& global, int& keyboard) const;
    /** Performs the action in a new undo transaction; its result. */
    bool performUndoable(const juce::String& transaction, juce::UndoableAction* action);

    FileManager& m_files;

    JUCE_DECLARE_NON_COPYABLE(SampleAndPatternFiles)
};
