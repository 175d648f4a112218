/*
 * Queues bytes for the channels in step, with one pair of positions shared by them all. m_read is
 * the slot just before the oldest unread byte and m_write is the next slot to fill, so an empty
 * buffer has m_write one past m_read. Transfers are cut short when space or data runs out, and the
 * return value tells how far they got.
 */
#include "library/audioconv/CRingBufferDsd.h"

#include <algorithm>
#include <cstring>

namespace
{
// The largest power of two not above size (at least 2), so that the mask addresses only owned bytes.
std::uint32_t PowerOfTwoSize(std::uint32_t size)
{
    std::uint32_t p = 2;
    // Comparing with size / 2 keeps p * 2 from overflowing. A size of 1000 gives 512.
    while (p <= size / 2)
        p *= 2;
    return p;
}
} // namespace

CRingBufferDsd::CRingBufferDsd(std::uint32_t size, std::uint16_t channels)
    : CSimpleBufferDsd(PowerOfTwoSize(size), channels), m_mask(PowerOfTwoSize(size) - 1)
{
}

void CRingBufferDsd::Reset()
{
    CSimpleBufferDsd::Reset();
    m_read = 0;
    m_write = 1;
}

void CRingBufferDsd::QuickReset()
{
    // Drops unread bytes by moving the reader up to the writer; the stored bytes and m_write stay
    // as they are.
    m_read = (m_write - 1) & m_mask;
}

std::uint32_t CRingBufferDsd::WriteToBuffer(std::uint8_t** src, std::uint32_t bytes)
{
    std::uint32_t done = 0;
    while (done < bytes)
    {
        const std::uint32_t space = GetBufferFreeSizePerCh();
        if (space == 0)
            break;
        // Stops at the array's end, so a wrapping write takes two passes: with size 8, m_read 5
        // and m_write 6, five bytes go in as 2 and then 3.
        const std::uint32_t k = std::min({bytes - done, space, m_mask + 1 - m_write});
        for (std::uint16_t c = 0; c < m_numChannels; ++c)
        {
            if (src[c] != nullptr)
                std::memcpy(m_channels[c] + m_write, src[c] + done, k);
        }
        m_write = (m_write + k) & m_mask;
        done += k;
    }
    return done;
}

std::uint32_t CRingBufferDsd::ReadFromBuffer(std::uint8_t** dst, std::uint32_t bytes)
{
    std::uint32_t done = 0;
    while (done < bytes)
    {
        const std::uint32_t filled = GetBufferFilledSizePerCh();
        if (filled == 0)
            break;
        const std::uint32_t first = (m_read + 1) & m_mask;
        const std::uint32_t k = std::min({bytes - done, filled, m_mask + 1 - first});
        for (std::uint16_t c = 0; c < m_numChannels; ++c)
        {
            if (dst[c] != nullptr)
                std::memcpy(dst[c] + done, m_channels[c] + first, k);
        }
        m_read = (m_read + k) & m_mask;
        done += k;
    }
    for (std::uint16_t c = 0; c < m_numChannels; ++c)
    {
        if (dst[c] != nullptr && bytes > done)
            std::memset(dst[c] + done, 0x96, bytes - done);
    }
    return done;
}

double CRingBufferDsd::GetBufferFilledPercent() const
{
    // Measured against the full size, so a full buffer of 8 holds 6 and reports 75 percent.
    const double percent = 100.0 * GetBufferFilledSizePerCh() / (m_mask + 1);
    return std::clamp(percent, 0.0, 100.0);
}
