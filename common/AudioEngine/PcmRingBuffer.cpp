/*
 * Moves frames through a circular store, with one write and one read position shared by all
 * channels. The positions are equal both when the ring is full and when it is empty, so m_ready,
 * the count of stored frames, tells the two apart.
 */
#include "common/AudioEngine/PcmRingBuffer.h"

#include <algorithm>

PcmRingBuffer::PcmRingBuffer(int capacity, int numChannels)
    : m_capacity(std::max(1, capacity)), m_numChannels(std::max(0, numChannels))
{
    m_channels.assign(static_cast<size_t>(m_numChannels),
                      std::vector<float>(static_cast<size_t>(m_capacity)));
}

int PcmRingBuffer::write(const float* const* src, int n)
{
    if (n >= m_capacity || n <= 0)
        return 0;
    // With capacity 8, 5 frames ready and n = 6, 3 frames are taken; from write position 6 they
    // fill slots 6, 7 and 0.
    const int taken = std::min(n, m_capacity - m_ready);
    m_ready += taken;
    for (int frame = 0; frame < taken; ++frame)
    {
        for (int c = 0; c < m_numChannels; ++c)
            m_channels[static_cast<size_t>(c)][static_cast<size_t>(m_writePosition)] = src[c][frame];
        if (++m_writePosition == m_capacity)
            m_writePosition = 0;
    }
    return taken;
}

int PcmRingBuffer::read(float* const* dst, int n)
{
    if (n >= m_capacity || n <= 0)
        return 0;
    // When fewer than n frames are ready, the rest of dst is left untouched.
    const int delivered = std::min(n, m_ready);
    m_ready -= delivered;
    for (int frame = 0; frame < delivered; ++frame)
    {
        for (int c = 0; c < m_numChannels; ++c)
            dst[c][frame] = m_channels[static_cast<size_t>(c)][static_cast<size_t>(m_readPosition)];
        if (++m_readPosition == m_capacity)
            m_readPosition = 0;
    }
    return delivered;
}

void PcmRingBuffer::clear()
{
    m_readPosition = 0;
    m_writePosition = 0;
    m_ready = 0;
}
