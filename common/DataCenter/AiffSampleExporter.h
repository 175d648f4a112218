#pragma once

#include "common/DataCenter/SampleExporter.h"

/** Exports a sample as an AIFF file. */
class AiffSampleExporter : public SampleExporter
{
public:
    AiffSampleExporter(const juce::File& file, int bitsPerSample)
        : SampleExporter(file, bitsPerSample, std::make_unique<juce::AiffAudioFormat>())
    {
    }
};
