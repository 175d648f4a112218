/*
 * Copies the converter's float blocks into the sample one after another, with m_position as the
 * write cursor; the rate and channel count it reports are those of the sample.
 */
#include "common/DataCenter/SampleDataAudioRecorderOutput.h"

#include <algorithm>

#include "common/DataCenter/SampleData.h"

std::uint32_t SampleDataAudioRecorderOutput::GetSampleRate()
{
    return m_sample != nullptr ? static_cast<std::uint32_t>(m_sample->getSampleRate()) : 0;
}

std::uint16_t SampleDataAudioRecorderOutput::GetNumChannels()
{
    return m_sample != nullptr ? static_cast<std::uint16_t>(m_sample->getNumChannels()) : 0;
}

std::uint32_t SampleDataAudioRecorderOutput::WriteAudioData(float** src, std::uint32_t frames)
{
    if (m_sample == nullptr || src == nullptr)
        return 0;
    const int left = m_sample->getNumSamples() - m_position;
    // With 10 frames of room and 64 offered, 10 are written and returned; a full sample gives 0.
    const auto n = static_cast<std::uint32_t>(std::clamp<std::int64_t>(left, 0, frames));
    if (n == 0)
        return 0;
    for (int channel = 0; channel < m_sample->getNumChannels(); ++channel)
        std::copy(src[channel], src[channel] + n, m_sample->getWritePointer(channel, m_position));
    m_position += static_cast<int>(n);
    return n;
}
