#pragma once

#include <juce_core/juce_core.h>

/** Writes the 32-byte header in front of every chunk: id, header size,
    payload size, format version, element count and element size, all
    little-endian, ending in four 0xFF bytes. */
class ChunkWriter
{
public:
    /** The format version of everything written. */
    static constexpr int kFormatVersion = 3;

    ChunkWriter() = default;
    ChunkWriter(const juce::String& id, int payloadSize, int reserved14, int version, int reserved18,
                int elementCount, int elementSize);

    /** Writes the header; false when the stream refuses any of its bytes. */
    bool write(juce::OutputStream* stream) const;

    static constexpr int getHeaderSize() { return 32; }

private:
    juce::String m_id;
    int m_payloadSize = 0;
    int m_reserved14 = 0;
    int m_version = 0;
    int m_reserved18 = 0;
    int m_elementCount = 0;
    int m_elementSize = 0;
};
