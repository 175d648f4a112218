/*
 * Hands a sample's float frames to the converter block by block: each read copies from the current
 * position into the caller's channel buffers and moves the position on by the count it returns. A
 * null sample reports zero for rate, channels and frames.
 */
#include "common/DataCenter/SampleDataAudioPlayerInput.h"

#include <algorithm>

#include "common/DataCenter/SampleData.h"

SampleDataAudioPlayerInput::SampleDataAudioPlayerInput(const SampleData* sample,
                                                       const std::atomic<bool>* stop)
    : m_sample(sample), m_stop(stop)
{
}

std::uint32_t SampleDataAudioPlayerInput::GetSampleRate()
{
    return m_sample != nullptr ? static_cast<std::uint32_t>(m_sample->getSampleRate()) : 0;
}

std::uint16_t SampleDataAudioPlayerInput::GetNumChannels()
{
    return m_sample != nullptr ? static_cast<std::uint16_t>(m_sample->getNumChannels()) : 0;
}

std::int64_t SampleDataAudioPlayerInput::GetNumSamples()
{
    return m_sample != nullptr ? m_sample->getNumSamples() : 0;
}

std::uint32_t SampleDataAudioPlayerInput::ReadAudioData(float** dst, std::uint32_t frames,
                                                        std::uint32_t dstOffset)
{
    if (m_sample == nullptr || dst == nullptr || (m_stop != nullptr && m_stop->load()))
        return 0;
    const std::int64_t left = GetNumSamples() - m_position;
    // A position at or past the end leaves zero or less, which the clamp turns into 0; with 100
    // frames left and 256 asked for, n is 100.
    const auto n = static_cast<std::uint32_t>(std::clamp<std::int64_t>(left, 0, frames));
    if (n == 0)
        return 0;
    const int position = static_cast<int>(m_position);
    for (int channel = 0; channel < m_sample->getNumChannels(); ++channel)
    {
        const float* in = m_sample->getReadPointer(channel, position);
        std::copy(in, in + n, dst[channel] + dstOffset);
    }
    m_position += n;
    return n;
}
