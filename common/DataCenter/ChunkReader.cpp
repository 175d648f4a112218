/*
 * Recognises a chunk by its id and decodes its header fields. isChunk only peeks, so a loader can
 * try several ids at the same position; read consumes the header, and the positions of payload and
 * chunk end follow from the start it recorded. Checking that the payload is present is a separate
 * call.
 */
#include "common/DataCenter/ChunkReader.h"

#include <limits>

#include "common/DataCenter/ChunkWriter.h"
#include "common/DataCenter/PackedBytes.h"

bool ChunkReader::isChunk(juce::InputStream* stream, const juce::String& id)
{
    if (stream == nullptr)
        return false;
    const auto position = stream->getPosition();
    char bytes[8] = {};
    const bool complete = stream->read(bytes, 8) == 8;
    stream->setPosition(position);
    if (!complete)
        return false;

    // The test for 0 stops at the terminator, so an id shorter than 8 characters matches nothing
    // and is not read past its end.
    const auto* expected = id.toRawUTF8();
    for (int i = 0; i < 8; ++i)
    {
        if (expected[i] == 0 || expected[i] != bytes[i])
            return false;
    }
    return true;
}

bool ChunkReader::read(juce::InputStream* stream, const juce::String& id)
{
    if (!isChunk(stream, id))
        return false;

    constexpr int headerSize = ChunkWriter::getHeaderSize();
    // Later positions derive from this one: start 100 with a 64-byte payload gives payload start
    // 132 and chunk end 196.
    m_chunkStart = stream->getPosition();
    unsigned char header[headerSize];
    if (stream->read(header, headerSize) != headerSize)
        return false;

    const int storedHeaderSize = PackedBytes::getInt16(header + 8);
    const int payloadSize = PackedBytes::getInt32(header + 10);
    if (storedHeaderSize != headerSize || payloadSize < 0)
        return false;

    // The fields are set only after the checks, so a rejected header leaves the previous sizes and
    // counts in place.
    m_headerSize = headerSize;
    m_payloadSize = payloadSize;
    m_reserved14 = PackedBytes::getInt16(header + 14);
    m_version = PackedBytes::getInt16(header + 16);
    m_reserved18 = PackedBytes::getInt16(header + 18);
    m_elementCount = PackedBytes::getInt32(header + 20);
    m_elementSize = PackedBytes::getInt32(header + 24);
    return true;
}

bool ChunkReader::isPayloadComplete(juce::InputStream* stream) const
{
    const auto total = stream->getTotalLength();
    // A negative total means an unknown length, which passes as complete.
    return total < 0 || getChunkEnd() <= total;
}

juce::int64 ChunkReader::getBytesRemaining(juce::InputStream* stream)
{
    const auto total = stream->getTotalLength();
    if (total < 0)
        return std::numeric_limits<juce::int64>::max();
    return juce::jmax<juce::int64>(0, total - stream->getPosition());
}
