#pragma once

#include <juce_core/juce_core.h>

/** Buffers the small reads of a parser, as juce::BufferedInputStream does,
    but hands a read of a whole buffer or more that the buffer does not hold
    straight to the source, so that bulk data is not copied twice. */
class ReadThroughInputStream : public juce::InputStream
{
public:
    /** The source must outlive this stream. Its length is taken once, here:
        the parsers ask for it at every chunk, and a file's length is a
        lookup in the file system each time, while a file being loaded is
        replaced by a save, never changed where it lies. */
    ReadThroughInputStream(juce::InputStream& source, int bufferSize);

    juce::int64 getTotalLength() override { return m_totalLength; }
    juce::int64 getPosition() override { return m_position; }
    bool setPosition(juce::int64 newPosition) override;
    bool isExhausted() override;
    int read(void* destination, int maxBytesToRead) override;

private:
    bool isBuffered(juce::int64 position) const
    {
        return position >= m_bufferStart && position < m_bufferStart + m_bufferLength;
    }

    juce::InputStream& m_source;
    const juce::int64 m_totalLength;
    const int m_bufferSize;
    juce::HeapBlock<char> m_buffer;
    juce::int64 m_bufferStart = 0;
    int m_bufferLength = 0;
    juce::int64 m_position = 0;
};
