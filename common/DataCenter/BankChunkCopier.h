#pragma once

#include <juce_core/juce_core.h>

class BankDataInformation;

/** Moves a bank's "4807BnkD" chunk from one stream to another as bytes,
    without decoding its samples, when the chunk is exactly what a save of
    the current format version writes: loading it and saving the bank again
    would give the same bytes, so the copy is that save. On the way it checks
    every header and size against the bytes there and takes the bank's
    summary from the small chunks.

    Any other chunk (an older format version, foreign or damaged bytes) is
    left to the decoding load, which converts it or tells what is wrong. */
class BankChunkCopier
{
public:
    /** True when the chunk at the input's position is a whole bank chunk
        whose header is one this format version writes (its version and its
        four parts); the input stays where it was. Only such a chunk can be
        copied: a caller can leave a chunk of an older version to the
        decoding load before it prepares any output. */
    static bool hasCurrentHeader(juce::InputStream& input);

    /** Copies the chunk at the input's position to output. True when it was
        copied: the input is then at the chunk's end and information holds
        the bank's summary. False when the chunk is not in the saved form:
        the input is back where it was, and what was written is to be thrown
        away. Throws "Error_FileFailedToWriteTemporaryFile" when output
        refuses bytes. */
    static bool copy(juce::InputStream& input, juce::OutputStream& output, BankDataInformation& information);
};
