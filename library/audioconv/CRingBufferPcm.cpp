/*
 * Moves float frames through a circular store whose channels share one read and one write
 * position. The reader's position trails the oldest unread frame by one slot, and the writer's
 * names the slot to fill next; the counts of filled and free frames follow from these two alone.
 * Writing stops when no space is left, and reading pads what it cannot supply.
 */
#include "library/audioconv/CRingBufferPcm.h"

#include <algorithm>

namespace
{
// The largest power of two not above size (at least 2), so that the mask addresses only owned frames.
std::uint32_t PowerOfTwoSize(std::uint32_t size)
{
    std::uint32_t p = 2;
    while (p <= size / 2)
        p *= 2;
    return p;
}
} // namespace

CRingBufferPcm::CRingBufferPcm(std::uint32_t size, std::uint16_t channels)
    : CSimpleBufferPcm(PowerOfTwoSize(size), channels), m_mask(PowerOfTwoSize(size) - 1)
{
}

void CRingBufferPcm::Reset()
{
    CSimpleBufferPcm::Reset();
    // Positions one apart mean empty: (1 - 0 - 1) & mask is 0 filled frames.
    m_read = 0;
    m_write = 1;
}

void CRingBufferPcm::QuickReset()
{
    m_read = (m_write - 1) & m_mask;
}

std::uint32_t CRingBufferPcm::WriteToBuffer(float** src, std::uint32_t frames)
{
    std::uint32_t done = 0;
    while (done < frames)
    {
        const std::uint32_t space = GetBufferWriteReadySamples();
        if (space == 0)
            break;
        const std::uint32_t k = std::min({frames - done, space, m_mask + 1 - m_write});
        for (std::uint16_t c = 0; c < m_numChannels; ++c)
        {
            // A null source leaves that channel's old samples in place, yet the shared position
            // still advances past them.
            if (src[c] != nullptr)
                std::copy(src[c] + done, src[c] + done + k, m_channels[c] + m_write);
        }
        m_write = (m_write + k) & m_mask;
        done += k;
    }
    return done;
}

std::uint32_t CRingBufferPcm::ReadFromBuffer(float** dst, std::uint32_t frames)
{
    std::uint32_t done = 0;
    while (done < frames)
    {
        const std::uint32_t filled = GetBufferFilledSamples();
        if (filled == 0)
            break;
        const std::uint32_t first = (m_read + 1) & m_mask;
        // Limited to the run before the array's end; with size 16 and first at 14, a read of 5
        // available frames copies 2, then 3 from slot 0.
        const std::uint32_t k = std::min({frames - done, filled, m_mask + 1 - first});
        for (std::uint16_t c = 0; c < m_numChannels; ++c)
        {
            if (dst[c] != nullptr)
                std::copy(m_channels[c] + first, m_channels[c] + first + k, dst[c] + done);
        }
        m_read = (m_read + k) & m_mask;
        done += k;
    }
    for (std::uint16_t c = 0; c < m_numChannels; ++c)
    {
        // When the request was met in full the range is empty and nothing is overwritten.
        if (dst[c] != nullptr)
            std::fill(dst[c] + done, dst[c] + frames, 0.0f);
    }
    return done;
}

double CRingBufferPcm::GetBufferFilledPercent() const
{
    const double percent = 100.0 * GetBufferFilledSamples() / (m_mask + 1);
    return std::clamp(percent, 0.0, 100.0);
}
