#pragma once

#include <juce_core/juce_core.h>

/** Recognises and reads the 32-byte chunk header (see ChunkWriter).

    A header is only taken when all 32 bytes are there, its header-size field
    is 32 and its payload size is not negative. Whether the payload itself is
    there is for the loader to ask (isPayloadComplete): streams quietly return
    fewer bytes, or zeros, past their end. */
class ChunkReader
{
public:
    ChunkReader() = default;

    /** True when the next 8 bytes are the first 8 characters of id; the stream
        position is left where it was. */
    static bool isChunk(juce::InputStream* stream, const juce::String& id);

    /** Reads the header of an id chunk and leaves the stream at its payload;
        false when it is not such a chunk or its header is unreadable. */
    bool read(juce::InputStream* stream, const juce::String& id);

    int getHeaderSize() const { return m_headerSize; }
    int getPayloadSize() const { return m_payloadSize; }
    int getReserved14() const { return m_reserved14; }
    int getVersion() const { return m_version; }
    int getReserved18() const { return m_reserved18; }
    int getElementCount() const { return m_elementCount; }
    int getElementSize() const { return m_elementSize; }

    /** Stream positions of the chunk read: its start, its payload, its end. */
    juce::int64 getChunkStart() const { return m_chunkStart; }
    juce::int64 getPayloadStart() const { return m_chunkStart + m_headerSize; }
    juce::int64 getChunkEnd() const { return getPayloadStart() + m_payloadSize; }

    /** True when the whole payload lies within the bytes the stream holds. */
    bool isPayloadComplete(juce::InputStream* stream) const;

    /** Bytes from the stream's position to its end; the largest int64 when the
        stream does not know its length. */
    static juce::int64 getBytesRemaining(juce::InputStream* stream);

private:
    juce::int64 m_chunkStart = 0;
    int m_headerSize = 32;
    int m_payloadSize = 0;
    int m_reserved14 = 0;
    int m_version = 0;
    int m_reserved18 = 0;
    int m_elementCount = 0;
    int m_elementSize = 0;
};
