#pragma once

#include "common/DataCenter/JuceFormatSampleImporter.h"

/** Imports an AIFF or AIFF-C file. Its chunks are walked first and JUCE's
    reader sees only the common chunk and the sample frames: it trusts the
    marker, comment and instrument chunks' counts and sizes, and reads past
    the end of a cut file as silence. */
class AiffSampleImporter : public JuceFormatSampleImporter
{
public:
    explicit AiffSampleImporter(std::unique_ptr<juce::InputStream> stream);

protected:
    Check checkStream(std::unique_ptr<juce::InputStream>& stream, juce::int64& dataBytes) override;
};
