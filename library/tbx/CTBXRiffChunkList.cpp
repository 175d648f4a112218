/*
 * Walks a WAVE file's chunks once, at construction, and records where each body starts and how
 * many of its bytes exist. The walk also copies the format chunk and checks the counts inside loop
 * and cue chunks, clearing one shared flag when any does not fit. createSoundStream relies on
 * these results to write a fresh header and join it to the sample bytes of the same source.
 */
#include "library/tbx/CTBXRiffChunkList.h"

#include "library/tbx/CTBXSpliceStream.h"

namespace
{
constexpr juce::int64 kRiffHeaderSize = 12;
constexpr juce::int64 kChunkHeaderSize = 8;
constexpr juce::int64 kMinFormatLength = 16;
constexpr juce::int64 kSmplHeaderSize = 36; // the fixed fields before the loops
constexpr juce::int64 kSmplLoopCountOffset = 28;
constexpr juce::int64 kSmplLoopSize = 24;
constexpr juce::int64 kCuePointSize = 24;
// In an RF64 file this 32-bit length means that the real one is in the ds64 chunk.
constexpr juce::int64 kRf64Marker = 0xFFFFFFFF;
// The longest data chunk a plain RIFF header can state with room for its own header.
constexpr juce::int64 kMaxPlainDataLength = 0xFFFFF000;

juce::uint32 readId(juce::InputStream& in)
{
    // readInt is little-endian, so the first character lands in the lowest byte, as in idOf, and
    // the two compare directly.
    return static_cast<juce::uint32>(in.readInt());
}

void writeLittle(juce::MemoryOutputStream& out, juce::uint32 value)
{
    out.writeInt(static_cast<int>(value));
}
} // namespace

juce::uint32 CTBXRiffChunkList::idOf(const char* name)
{
    return juce::ByteOrder::littleEndianInt(name);
}

CTBXRiffChunkList::CTBXRiffChunkList(juce::InputStream& in)
{
    const juce::int64 fileSize = in.getTotalLength();
    in.setPosition(0);
    if (fileSize >= kRiffHeaderSize)
    {
        const juce::uint32 riff = readId(in);
        // The stated RIFF size is skipped; the walk is bounded by the stream's real length.
        in.readInt();
        const bool rf64 = riff == idOf("RF64");
        m_wave = (riff == idOf("RIFF") || rf64) && readId(in) == idOf("WAVE");
        if (m_wave)
            walk(in, fileSize, rf64 ? 0 : -1);
    }
    in.setPosition(0);
}

void CTBXRiffChunkList::walk(juce::InputStream& in, juce::int64 fileSize, juce::int64 rf64DataSize)
{
    juce::int64 position = kRiffHeaderSize;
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
        chunk.claimed = static_cast<juce::uint32>(in.readInt());
        chunk.start = position + kChunkHeaderSize;
        // Takes the value known so far, so ds64 has to come before data to supply its length.
        if (chunk.id == idOf("data") && rf64DataSize >= 0 && chunk.claimed == kRf64Marker)
            chunk.claimed = rf64DataSize;
        // With 1000 bytes in the file and a data body at 44, a claim of 2000 is cut to 956 and
        // ends the walk. Testing the claim before adding it to a position also keeps a huge 64-bit
        // length from overflowing.
        const juce::int64 held = fileSize - chunk.start;
        if (chunk.claimed > held)
        {
            if (chunk.id != idOf("data"))
            {
                m_endedEarly = true;
                return;
            }
            chunk.length = held; // sample frames are taken as far as they go
            m_chunks.push_back(chunk);
            return;
        }
        chunk.length = chunk.claimed;
        m_chunks.push_back(chunk);

        if (chunk.id == idOf("fmt "))
        {
            // Checked before the allocation below, so a claimed length can't make it exceed
            // kMaxFormatLength.
            if (chunk.length < kMinFormatLength || chunk.length > kMaxFormatLength)
                m_countsFit = false;
            else
            {
                m_format.setSize(static_cast<size_t>(chunk.length));
                if (in.read(m_format.getData(), static_cast<int>(chunk.length)) !=
                    static_cast<int>(chunk.length))
                    m_format.reset();
            }
        }
        else if (chunk.id == idOf("ds64") && rf64DataSize >= 0 && chunk.length >= kMinFormatLength)
        {
            in.readInt64(); // the RIFF size
            // A negative 64-bit size becomes 0, since negative values stand for "not RF64".
            rf64DataSize = juce::jmax<juce::int64>(0, in.readInt64());
        }
        else if (chunk.id == idOf("smpl"))
        {
            juce::int64 loops = -1;
            if (chunk.length >= kSmplHeaderSize)
            {
                in.setPosition(chunk.start + kSmplLoopCountOffset);
                loops = static_cast<juce::uint32>(in.readInt());
            }
            // Two loops need 36 + 2 * 24 = 84 bytes. The count is widened to 64 bits first, so the
            // product can't wrap, and the flag stays false once any chunk has failed.
            m_countsFit =
                m_countsFit && loops >= 0 && kSmplHeaderSize + loops * kSmplLoopSize <= chunk.length;
        }
        else if (chunk.id == idOf("cue "))
        {
            juce::int64 points = -1;
            if (chunk.length >= 4)
                points = static_cast<juce::uint32>(in.readInt());
            // Three points need 4 + 3 * 24 = 76 bytes; a chunk too short to hold the count fails
            // through the -1.
            m_countsFit = m_countsFit && points >= 0 && 4 + points * kCuePointSize <= chunk.length;
        }
        // Bodies are padded to an even length: one at 20 with 5 bytes puts the next header at 26.
        // The position grows by at least the 8 header bytes each round, so empty chunks can't
        // stall the loop.
        position = chunk.start + chunk.length + (chunk.length & 1);
    }
}

int CTBXRiffChunkList::getNumChannels() const
{
    if (m_format.getSize() < 4)
        return -1;
    const auto* bytes = static_cast<const juce::uint8*>(m_format.getData());
    // The count is the little-endian 16-bit field after the format tag, so bytes 02 00 give 2.
    return bytes[2] | (bytes[3] << 8);
}

const CTBXRiffChunkList::Chunk* CTBXRiffChunkList::find(const char* name) const
{
    const juce::uint32 id = idOf(name);
    // Searched from the back so that the last of several equal chunks wins. The pointer refers
    // into m_chunks and lives no longer than this object.
    for (auto it = m_chunks.rbegin(); it != m_chunks.rend(); ++it)
        if (it->id == id)
            return &*it;
    return nullptr;
}

std::unique_ptr<juce::InputStream>
CTBXRiffChunkList::createSoundStream(std::unique_ptr<juce::InputStream> source) const
{
    const Chunk* data = find("data");
    // The source was passed by value, so it is destroyed even when null is returned.
    if (!hasSound() || !m_countsFit || data == nullptr || source == nullptr)
        return nullptr;
    const juce::int64 dataLength = juce::jmin(data->length, kMaxPlainDataLength);
    const auto formatLength = static_cast<juce::uint32>(m_format.getSize());

    juce::MemoryOutputStream head;
    const juce::int64 headSize =
        kRiffHeaderSize + kChunkHeaderSize + formatLength + (formatLength & 1) + kChunkHeaderSize;
    writeLittle(head, idOf("RIFF"));
    // The RIFF size leaves out its own first 8 bytes: a 16-byte format and 1000 data bytes give 44
    // - 8 + 1000 = 1036. The cap on the data leaves 4095 bytes below the 32-bit limit, and the
    // header adds at most 1044.
    writeLittle(head, static_cast<juce::uint32>(headSize - kChunkHeaderSize + dataLength));
    writeLittle(head, idOf("WAVE"));
    writeLittle(head, idOf("fmt "));
    writeLittle(head, formatLength);
    head.write(m_format.getData(), m_format.getSize());
    // The pad byte is counted in headSize but not in the format length written above.
    if ((formatLength & 1) != 0)
        head.writeByte(0);
    writeLittle(head, idOf("data"));
    writeLittle(head, static_cast<juce::uint32>(dataLength));
    return std::make_unique<CTBXSpliceStream>(head.getMemoryBlock(), std::move(source), data->start,
                                              dataLength);
}
