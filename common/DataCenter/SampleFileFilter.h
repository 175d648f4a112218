#pragma once

#include <juce_core/juce_core.h>

/** The file browser's filter: bank, sample, pattern set, audio and MIDI
    files, and every folder. */
class SampleFileFilter : public juce::FileFilter
{
public:
    SampleFileFilter() : juce::FileFilter("SampleFileFilter") {}

    /** False for every file while there is no FileFormatManager. */
    bool isFileSuitable(const juce::File& file) const override;
    bool isDirectorySuitable(const juce::File&) const override { return true; }
};
