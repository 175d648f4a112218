#pragma once

#include <juce_core/juce_core.h>
#include <memory>
#include <vector>

/** The chunk list of a RIFF WAVE file, walked without trusting what its
    headers claim, so that a reader that does trust them (JUCE's WAV reader
    allocates a chunk's claimed length and loops over the counts inside it)
    is never handed a file it cannot get through.

    The walk reads only chunk headers and the few fields it checks: every
    chunk's length must fit in the bytes that are there. A `data` chunk that
    claims more is cut to what is there; any other chunk that claims more
    ends the walk, and what was read before it stands. The loop and cue
    counts of `smpl` and `cue ` chunks must fit their chunk.

    createSoundStream() then presents the file as a plain WAVE file of its
    format chunk and its sample frames only, which is what the sample
    importer and the file browser's preview read. */
class CTBXRiffChunkList
{
public:
    /** One chunk as it is in the file. */
    struct Chunk
    {
        juce::uint32 id = 0;     ///< the four characters, first in the lowest byte
        juce::int64 start = 0;   ///< where its body starts
        juce::int64 length = 0;  ///< the bytes of its body that the file holds
        juce::int64 claimed = 0; ///< the length its header claims
    };

    /** The most chunks a walk takes; a file that holds more ends its walk there. */
    static constexpr int kMaxChunks = 4096;
    /** The longest format chunk that is taken; a longer one makes the file unsound. */
    static constexpr juce::int64 kMaxFormatLength = 1024;

    /** Walks the file in the stream; the stream is left at its start. */
    explicit CTBXRiffChunkList(juce::InputStream& in);

    /** Whether the stream starts as a RIFF (or RF64) WAVE file. */
    bool isWave() const { return m_wave; }
    /** Whether a chunk claimed more than the file holds (or the walk met too
        many chunks), so that the walk ended before the end of the file. */
    bool endedEarly() const { return m_endedEarly; }
    /** Whether every count inside a `smpl` or `cue ` chunk fits its chunk and
        the format chunk is of a sound size. */
    bool countsFit() const { return m_countsFit; }
    /** Whether the walk found a format chunk and a data chunk. */
    bool hasSound() const { return m_wave && m_format.getSize() > 0 && find("data") != nullptr; }

    /** The channel count of the format chunk, or -1 without one. */
    int getNumChannels() const;

    const std::vector<Chunk>& getChunks() const { return m_chunks; }
    /** The last walked chunk of that name (four characters), or null. */
    const Chunk* find(const char* name) const;

    /** A stream of the plain WAVE file that holds this file's format chunk and
        the sample frames of its data chunk, read from source (which it takes,
        and which must be the stream that was walked), or null when the walk
        found no sound (see hasSound() and countsFit()). */
    std::unique_ptr<juce::InputStream> createSoundStream(std::unique_ptr<juce::InputStream> source) const;

    /** The four characters of a chunk name as a chunk id. */
    static juce::uint32 idOf(const char* name);

private:
    void walk(juce::InputStream& in, juce::int64 fileSize, juce::int64 rf64DataSize);

    std::vector<Chunk> m_chunks;
    juce::MemoryBlock m_format;
    bool m_wave = false;
    bool m_endedEarly = false;
    bool m_countsFit = true;
};
