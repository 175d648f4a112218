/*
 * Builds the chunk header in a local buffer and hands it to the stream in a single write; the
 * field offsets must stay in step with ChunkReader::read.
 */
#include "common/DataCenter/ChunkWriter.h"

#include "common/DataCenter/PackedBytes.h"

ChunkWriter::ChunkWriter(const juce::String& id, int payloadSize, int reserved14, int version, int reserved18,
                         int elementCount, int elementSize)
    : m_id(id), m_payloadSize(payloadSize), m_reserved14(reserved14), m_version(version),
      m_reserved18(reserved18), m_elementCount(elementCount), m_elementSize(elementSize)
{
}

bool ChunkWriter::write(juce::OutputStream* stream) const
{
    if (stream == nullptr)
        return false;

    unsigned char header[getHeaderSize()];
    // Short ids are padded with spaces and long ones cut at 8 characters: "Abc" is stored as "Abc"
    // and five spaces.
    std::memset(header, ' ', 8);
    const auto* id = m_id.toRawUTF8();
    for (int i = 0; i < 8 && id[i] != 0; ++i)
        header[i] = static_cast<unsigned char>(id[i]);

    PackedBytes::putInt16(header + 8, getHeaderSize());
    // This 4-byte field starts at offset 10, directly after the 2-byte header size, with no
    // alignment gap.
    PackedBytes::putInt32(header + 10, static_cast<std::uint32_t>(m_payloadSize));
    PackedBytes::putInt16(header + 14, m_reserved14);
    PackedBytes::putInt16(header + 16, m_version);
    PackedBytes::putInt16(header + 18, m_reserved18);
    PackedBytes::putInt32(header + 20, static_cast<std::uint32_t>(m_elementCount));
    PackedBytes::putInt32(header + 24, static_cast<std::uint32_t>(m_elementSize));
    // Fills bytes 28 to 31, which ChunkReader reads but does not check.
    std::memset(header + 28, 0xFF, 4);
    return stream->write(header, sizeof(header));
}
