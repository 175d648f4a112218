/*
 * Allocates one byte array per channel, for at most two channels, and frees them on destruction;
 * the constructor finishes with Reset because malloc leaves the contents indeterminate.
 */
#include "library/audioconv/CSimpleBufferDsd.h"

#include "library/audioconv/CDsdUtil.h"

#include <cstdlib>

CSimpleBufferDsd::CSimpleBufferDsd(std::uint32_t bytesPerChannel, std::uint16_t channels)
    : m_numChannels(channels < 3 ? channels : 2), m_length(bytesPerChannel)
{
    // A size of 0 still allocates one byte, so the pointer does not depend on what malloc(0)
    // returns.
    for (std::uint16_t c = 0; c < m_numChannels; ++c)
        m_channels[c] = static_cast<std::uint8_t*>(std::malloc(bytesPerChannel == 0 ? 1 : bytesPerChannel));
    Reset();
}

CSimpleBufferDsd::~CSimpleBufferDsd()
{
    std::free(m_channels[0]);
    std::free(m_channels[1]);
}

void CSimpleBufferDsd::Reset()
{
    CDsdUtil::FillSilence(m_channels, m_length, m_numChannels, 0, false);
}

std::uint8_t* CSimpleBufferDsd::GetBufferPointer(std::uint16_t channel) const
{
    return channel < m_numChannels ? m_channels[channel] : nullptr;
}
