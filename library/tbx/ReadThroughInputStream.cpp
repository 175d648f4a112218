/*
 * Serves reads from one buffered window of the source, refilled at the current position when a
 * small read misses it. m_position is this stream's own, so seeking touches neither source nor
 * buffer. The source is positioned anew before it is read.
 */
#include "library/tbx/ReadThroughInputStream.h"

ReadThroughInputStream::ReadThroughInputStream(juce::InputStream& source, int bufferSize)
    : m_source(source), m_totalLength(source.getTotalLength()), m_bufferSize(juce::jmax(16, bufferSize)),
      m_buffer(static_cast<size_t>(m_bufferSize)), m_position(source.getPosition())
{
}

bool ReadThroughInputStream::setPosition(juce::int64 newPosition)
{
    m_position = juce::jmax<juce::int64>(0, newPosition);
    return true;
}

bool ReadThroughInputStream::isExhausted()
{
    if (isBuffered(m_position))
        return false;
    const auto total = getTotalLength();
    if (total >= 0)
        return m_position >= total;
    // A negative total means the length is unknown, so the source itself must tell.
    return !m_source.setPosition(m_position) || m_source.isExhausted();
}

int ReadThroughInputStream::read(void* destination, int maxBytesToRead)
{
    auto* out = static_cast<char*>(destination);
    int done = 0;
    while (done < maxBytesToRead)
    {
        const int wanted = maxBytesToRead - done;
        if (isBuffered(m_position))
        {
            const auto offset = static_cast<int>(m_position - m_bufferStart);
            const int count = juce::jmin(wanted, m_bufferLength - offset);
            std::memcpy(out + done, m_buffer.get() + offset, static_cast<size_t>(count));
            done += count;
            m_position += count;
            continue;
        }
        if (!m_source.setPosition(m_position))
            break;
        // With a 64-byte buffer holding the next 40 bytes, a read of 200 copies 40 and reads 160
        // directly; a read of 100 has 60 left and refills.
        if (wanted >= m_bufferSize)
        {
            const int count = m_source.read(out + done, wanted);
            if (count <= 0)
                break;
            done += count;
            m_position += count;
            continue;
        }
        m_bufferStart = m_position;
        // A failed read counts as zero, leaving the window empty.
        m_bufferLength = juce::jmax(0, m_source.read(m_buffer.get(), m_bufferSize));
        if (m_bufferLength == 0)
            break;
    }
    return done;
}
