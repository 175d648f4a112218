/*
 * Presents the head and the source region as one run of positions, with m_position counting from
 * the start of the head. Each read() takes what it can from the head, then fills the rest from the
 * source. Seeking only moves m_position; the source is positioned when it is read.
 */
#include "library/tbx/CTBXSpliceStream.h"

#include <cstring>

CTBXSpliceStream::CTBXSpliceStream(juce::MemoryBlock head, std::unique_ptr<juce::InputStream> source,
                                   juce::int64 offset, juce::int64 length)
    : m_head(std::move(head)), m_source(std::move(source)), m_offset(offset), m_length(length)
{
}

juce::int64 CTBXSpliceStream::getTotalLength()
{
    return static_cast<juce::int64>(m_head.getSize()) + m_length;
}

bool CTBXSpliceStream::isExhausted()
{
    return m_position >= getTotalLength();
}

int CTBXSpliceStream::read(void* destBuffer, int maxBytesToRead)
{
    auto* dest = static_cast<char*>(destBuffer);
    int done = 0;
    const auto headSize = static_cast<juce::int64>(m_head.getSize());
    if (maxBytesToRead > 0 && m_position < headSize)
    {
        const int count = static_cast<int>(juce::jmin<juce::int64>(maxBytesToRead, headSize - m_position));
        std::memcpy(dest, static_cast<const char*>(m_head.getData()) + m_position,
                    static_cast<size_t>(count));
        done += count;
        m_position += count;
    }
    const juce::int64 left = getTotalLength() - m_position;
    // With a head of 10 bytes and an offset of 100, position 12 maps to source position 102.
    if (done < maxBytesToRead && left > 0 && m_source->setPosition(m_offset + m_position - headSize))
    {
        const int wanted = static_cast<int>(juce::jmin<juce::int64>(maxBytesToRead - done, left));
        const int count = m_source->read(dest + done, wanted);
        // A short or failed read advances only by the bytes received.
        if (count > 0)
        {
            done += count;
            m_position += count;
        }
    }
    return done;
}

juce::int64 CTBXSpliceStream::getPosition()
{
    return m_position;
}

bool CTBXSpliceStream::setPosition(juce::int64 newPosition)
{
    // Positions outside the stream are clamped to its ends, so seeking always succeeds.
    m_position = juce::jlimit<juce::int64>(0, getTotalLength(), newPosition);
    return true;
}
