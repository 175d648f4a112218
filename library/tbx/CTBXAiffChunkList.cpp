/*
 * Indexes the chunks of an AIFF or AIFC stream and can present its sound as a plain file with a
 * fresh header. The constructor checks the form header and runs walk, which records the chunks, a
 * copy of the common data and the range of the frames. The later methods work from these records
 * alone. createSoundStream takes a source of its own, which must hold the same bytes, since the
 * frame range was measured in the constructor's stream.
 */
#include "library/tbx/CTBXAiffChunkList.h"

#include "library/tbx/CTBXSpliceStream.h"

namespace
{
constexpr juce::int64 kFormHeaderSize = 12;
constexpr juce::int64 kChunkHeaderSize = 8;
constexpr juce::int64 kMinCommonLength = 18;
constexpr juce::int64 kSoundHeaderSize = 8; // the offset and block size before the frames
constexpr juce::int64 kCountSize = 2;
constexpr juce::int64 kMinEntrySize = 8; // a marker or comment with an empty text
// The most frame bytes a plain form header can state with room for its own header.
constexpr juce::int64 kMaxPlainFramesLength = 0xFFFFF000;

juce::uint32 readId(juce::InputStream& in)
{
    return static_cast<juce::uint32>(in.readIntBigEndian());
}

void writeBig(juce::MemoryOutputStream& out, juce::uint32 value)
{
    out.writeIntBigEndian(static_cast<int>(value));
}
} // namespace

juce::uint32 CTBXAiffChunkList::idOf(const char* name)
{
    return juce::ByteOrder::bigEndianInt(name);
}

CTBXAiffChunkList::CTBXAiffChunkList(juce::InputStream& in)
{
    const juce::int64 fileSize = in.getTotalLength();
    in.setPosition(0);
    if (fileSize >= kFormHeaderSize && readId(in) == idOf("FORM"))
    {
        // Skips the size the form states; the walk goes by the real length of the stream.
        in.readInt();
        const juce::uint32 type = readId(in);
        if (type == idOf("AIFF") || type == idOf("AIFC"))
        {
            m_formType = type;
            walk(in, fileSize);
        }
    }
    in.setPosition(0);
}

void CTBXAiffChunkList::walk(juce::InputStream& in, juce::int64 fileSize)
{
    juce::int64 position = kFormHeaderSize;
    while (position + kChunkHeaderSize <= fileSize)
    {
        if (m_chunks.size() >= static_cast<size_t>(kMaxChunks))
        {
            m_endedEarly = true;
            return;
        }
        in.setPosition(position);
        Chunk chunk;
        chunk.id = readId(in);
        chunk.claimed = static_cast<juce::uint32>(in.readIntBigEndian());
        chunk.start = position + kChunkHeaderSize;
        const juce::int64 held = fileSize - chunk.start;
        const bool sound = chunk.id == idOf("SSND");
        // A chunk that claims more than the file holds ends the walk, except for sound: with 1000
        // bytes claimed and 600 held, it is kept with a length of 600 and the walk stops after it.
        if (chunk.claimed > held && !sound)
        {
            m_endedEarly = true;
            return;
        }
        chunk.length = juce::jmin(chunk.claimed, held); // sample frames are taken as far as they go
        m_chunks.push_back(chunk);

        if (chunk.id == idOf("COMM"))
        {
            if (chunk.length < kMinCommonLength || chunk.length > kMaxCommonLength)
                m_countsFit = false;
            else
            {
                m_common.setSize(static_cast<size_t>(chunk.length));
                if (in.read(m_common.getData(), static_cast<int>(chunk.length)) !=
                    static_cast<int>(chunk.length))
                    m_common.reset();
            }
        }
        else if (sound)
        {
            // Cleared first, so a later sound chunk replaces an earlier one even when it is too
            // short to hold frames.
            m_framesStart = -1;
            m_framesLength = 0;
            if (chunk.length >= kSoundHeaderSize)
            {
                const juce::int64 offset = static_cast<juce::uint32>(in.readIntBigEndian());
                // A chunk of 100 bytes with an offset of 20 skips 28 and leaves 72 bytes of
                // frames; an offset beyond the chunk leaves none.
                const juce::int64 skipped = juce::jmin(kSoundHeaderSize + offset, chunk.length);
                m_framesStart = chunk.start + skipped;
                m_framesLength = chunk.length - skipped;
            }
        }
        else if (chunk.id == idOf("MARK") || chunk.id == idOf("COMT"))
        {
            juce::int64 count = -1;
            if (chunk.length >= kCountSize)
                count = static_cast<juce::uint16>(in.readShortBigEndian());
            // Three entries need at least 2 + 3 x 8 = 26 bytes. Once a count does not fit, the
            // flag stays false and createSoundStream returns null.
            m_countsFit = m_countsFit && count >= 0 && kCountSize + count * kMinEntrySize <= chunk.length;
        }
        if (chunk.claimed > held)
            return;
        // Chunks start at even distances, so a length of 7 moves on by 8.
        position = chunk.start + chunk.length + (chunk.length & 1);
    }
}

int CTBXAiffChunkList::getNumChannels() const
{
    if (m_common.getSize() < 2)
        return -1;
    const auto* bytes = static_cast<const juce::uint8*>(m_common.getData());
    return (bytes[0] << 8) | bytes[1];
}

const CTBXAiffChunkList::Chunk* CTBXAiffChunkList::find(const char* name) const
{
    const juce::uint32 id = idOf(name);
    // Searches from the back, so the last of several chunks with the same id is found.
    for (auto it = m_chunks.rbegin(); it != m_chunks.rend(); ++it)
        if (it->id == id)
            return &*it;
    return nullptr;
}

std::unique_ptr<juce::InputStream>
CTBXAiffChunkList::createSoundStream(std::unique_ptr<juce::InputStream> source) const
{
    if (!hasSound() || !m_countsFit || source == nullptr)
        return nullptr;
    const juce::int64 framesLength = juce::jmin(m_framesLength, kMaxPlainFramesLength);
    const auto commonLength = static_cast<juce::uint32>(m_common.getSize());
    // Counts everything after the form's own id and size: 18 common bytes and 1000 frame bytes
    // give 4 + 8 + 18 + 0 + 8 + 8 + 1000 = 1046.
    const juce::int64 formSize = 4 + kChunkHeaderSize + commonLength + (commonLength & 1) + kChunkHeaderSize +
                                 kSoundHeaderSize + framesLength;

    juce::MemoryOutputStream head;
    writeBig(head, idOf("FORM"));
    writeBig(head, static_cast<juce::uint32>(formSize));
    writeBig(head, m_formType);
    writeBig(head, idOf("COMM"));
    writeBig(head, commonLength);
    // The frame count it states is no more than the frames that are there.
    const auto* common = static_cast<const juce::uint8*>(m_common.getData());
    // Sample bits are rounded up to whole bytes: two channels of 12 bits take 2 x 2 = 4 bytes, so
    // 1000 bytes allow at most 250 frames.
    const juce::int64 bytesPerFrame = getNumChannels() * ((((common[6] << 8) | common[7]) + 7) / 8);
    juce::int64 frames = juce::ByteOrder::bigEndianInt(common + 2);
    if (bytesPerFrame > 0)
        frames = juce::jmin(frames, framesLength / bytesPerFrame);
    head.write(common, 2);
    writeBig(head, static_cast<juce::uint32>(frames));
    head.write(common + 6, m_common.getSize() - 6);
    // The pad byte is part of the form size but not of the common chunk's stated length.
    if ((commonLength & 1) != 0)
        head.writeByte(0);
    writeBig(head, idOf("SSND"));
    writeBig(head, static_cast<juce::uint32>(kSoundHeaderSize + framesLength));
    writeBig(head, 0); // offset
    writeBig(head, 0); // block size
    return std::make_unique<CTBXSpliceStream>(head.getMemoryBlock(), std::move(source), m_framesStart,
                                              framesLength);
}
