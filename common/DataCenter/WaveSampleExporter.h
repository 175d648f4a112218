#pragma once

#include "common/DataCenter/SampleExporter.h"

/** Exports a sample as a WAV file. */
class WaveSampleExporter : public SampleExporter
{
public:
    WaveSampleExporter(const juce::File& file, int bitsPerSample)
        : SampleExporter(file, bitsPerSample, std::make_unique<juce::WavAudioFormat>())
    {
    }
};
