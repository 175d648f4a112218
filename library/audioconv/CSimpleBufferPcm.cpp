/*
 * Keeps up to two separately allocated float arrays and leaves clearing, setting and adding of
 * values to CPcmUtil, which gets the channel pointers, length and count.
 */
#include "library/audioconv/CSimpleBufferPcm.h"

#include "library/audioconv/CPcmUtil.h"

#include <cstdlib>

CSimpleBufferPcm::CSimpleBufferPcm(std::uint32_t length, std::uint16_t channels)
    : m_numChannels(channels < 3 ? channels : 2), m_length(length)
{
    // calloc's zero bytes already read as 0.0f, so no Reset is needed.
    for (std::uint16_t c = 0; c < m_numChannels; ++c)
        m_channels[c] = static_cast<float*>(std::calloc(length == 0 ? 1 : length, sizeof(float)));
}

CSimpleBufferPcm::~CSimpleBufferPcm()
{
    // Slots beyond the channel count stay null, which free ignores.
    std::free(m_channels[0]);
    std::free(m_channels[1]);
}

void CSimpleBufferPcm::Reset()
{
    CPcmUtil::FillSilence(m_channels, m_length, m_numChannels);
}

void CSimpleBufferPcm::Reset(std::uint16_t channel)
{
    // The address of one slot serves as a one-entry channel array; other channel numbers do
    // nothing.
    if (channel < m_numChannels)
        CPcmUtil::FillSilence(&m_channels[channel], m_length, 1);
}

void CSimpleBufferPcm::FillValue(const float* values)
{
    CPcmUtil::FillValue(values, m_channels, m_length, m_numChannels);
}

void CSimpleBufferPcm::AddValue(const float* values)
{
    CPcmUtil::AddValue(values, m_channels, m_length, m_numChannels);
}

float* CSimpleBufferPcm::GetBufferPointer(std::uint16_t channel) const
{
    return channel < m_numChannels ? m_channels[channel] : nullptr;
}
