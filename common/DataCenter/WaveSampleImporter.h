#pragma once

#include "common/DataCenter/JuceFormatSampleImporter.h"

/** Imports a WAV file. Its chunk list is walked first: a file whose chunks
    claim more than it holds is read as far as its sound goes, and the reader
    sees only the format chunk and the sample frames. */
class WaveSampleImporter : public JuceFormatSampleImporter
{
public:
    explicit WaveSampleImporter(std::unique_ptr<juce::InputStream> stream);

protected:
    Check checkStream(std::unique_ptr<juce::InputStream>& stream, juce::int64& dataBytes) override;
};
