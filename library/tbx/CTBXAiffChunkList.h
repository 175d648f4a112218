#pragma once

#include <juce_core/juce_core.h>
#include <memory>
#include <vector>

/** The chunk list of an AIFF or AIFF-C file, walked without trusting what its
    headers claim, so that a reader that does trust them (JUCE's AIFF reader
    allocates an instrument chunk's claimed length and loops over the counts
    of the marker and comment chunks) is never handed a file it cannot get
    through.

    The walk reads only chunk headers and the few fields it checks: every
    chunk's length must fit in the bytes that are there. A `SSND` chunk that
    claims more is cut to what is there; any other chunk that claims more
    ends the walk, and what was read before it stands. The counts of `MARK`
    and `COMT` chunks must fit their chunk, and the `COMM` chunk must be of a
    sound size.

    createSoundStream() then presents the file as a plain file of its form
    that holds its `COMM` chunk and its sample frames only, which is what the
    sample importer and the file browser's preview read. */
class CTBXAiffChunkList
{
public:
    /** One chunk as it is in the file. */
    struct Chunk
    {
        juce::uint32 id = 0;     ///< the four characters, first in the highest byte
        juce::int64 start = 0;   ///< where its body starts
        juce::int64 length = 0;  ///< the bytes of its body that the file holds
        juce::int64 claimed = 0; ///< the length its header claims
    };

    /** The most chunks a walk takes; a file that holds more ends its walk there. */
    static constexpr int kMaxChunks = 4096;
    /** The longest `COMM` chunk that is taken; a longer one makes the file unsound. */
    static constexpr juce::int64 kMaxCommonLength = 1024;

    /** Walks the file in the stream; the stream is left at its start. */
    explicit CTBXAiffChunkList(juce::InputStream& in);

    /** Whether the stream starts as an AIFF or AIFF-C file. */
    bool isAiff() const { return m_formType != 0; }
    /** Whether a chunk claimed more than the file holds (or the walk met too
        many chunks), so that the walk ended before the end of the file. */
    bool endedEarly() const { return m_endedEarly; }
    /** Whether every count inside a `MARK` or `COMT` chunk fits its chunk and
        the `COMM` chunk is of a sound size. */
    bool countsFit() const { return m_countsFit; }
    /** Whether the walk found a `COMM` chunk and a `SSND` chunk. */
    bool hasSound() const { return isAiff() && m_common.getSize() > 0 && m_framesStart >= 0; }

    /** The channel count of the `COMM` chunk, or -1 without one. */
    int getNumChannels() const;
    /** The bytes of sample frames the file holds. */
    juce::int64 getFramesLength() const { return m_framesLength; }

    const std::vector<Chunk>& getChunks() const { return m_chunks; }
    /** The last walked chunk of that name (four characters), or null. */
    const Chunk* find(const char* name) const;

    /** A stream of the plain file that holds this file's `COMM` chunk (its
        frame count cut to the frames that are there) and the sample frames
        of its `SSND` chunk, read from source (which it takes, and which must
        be the stream that was walked), or null when the walk found no sound
        (see hasSound() and countsFit()). */
    std::unique_ptr<juce::InputStream> createSoundStream(std::unique_ptr<juce::InputStream> source) const;

    /** The four characters of a chunk name as a chunk id. */
    static juce::uint32 idOf(const char* name);

private:
    void walk(juce::InputStream& in, juce::int64 fileSize);

    std::vector<Chunk> m_chunks;
    juce::MemoryBlock m_common;
    juce::uint32 m_formType = 0;
    juce::int64 m_framesStart = -1;
    juce::int64 m_framesLength = 0;
    bool m_endedEarly = false;
    bool m_countsFit = true;
};
