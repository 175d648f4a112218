/*
 * Pulls input through the first filter into a fixed buffer, then through the second into the
 * caller's output, one chunk at a time. The chunk size follows from the first stage's ratio, and
 * output pointers advance by what the second stage reports. A derived constructor has to install
 * both stages before use.
 */
#include "library/audioconv/CConverterPcmOutput2xStageDspBase.h"

#include <algorithm>

// Clamping keeps channel indexes inside the two-slot pointer arrays; a count of 0 or less becomes
// 1.
CConverterPcmOutput2xStageDspBase::CConverterPcmOutput2xStageDspBase(int channels)
    : CConverterPcmOutputDspBase(std::clamp(channels, 1, 2)), m_buffer(kBufferLength, 2)
{
}

std::uint32_t CConverterPcmOutput2xStageDspBase::GetDecimationRate()
{
    return m_stage1->GetDecimationRate() * m_stage2->GetDecimationRate();
}

std::uint32_t CConverterPcmOutput2xStageDspBase::GetOversamplingRate()
{
    return m_stage1->GetOversamplingRate() * m_stage2->GetOversamplingRate();
}

std::uint32_t CConverterPcmOutput2xStageDspBase::GetDelayOffsetInputSamples()
{
    const std::uint32_t l1 = m_stage1->GetOversamplingRate();
    const std::uint32_t m1 = m_stage1->GetDecimationRate();
    // Behind a 320/147 stage, a second-stage delay of 16 counts as 16 x 147 / 320 = 7 input
    // samples, truncated.
    return m_stage1->GetDelayOffsetInputSamples() + m_stage2->GetDelayOffsetInputSamples() * m1 / l1;
}

void CConverterPcmOutput2xStageDspBase::Reset()
{
    m_stage1->Reset();
    m_stage2->Reset();
}

std::uint32_t CConverterPcmOutput2xStageDspBase::GetChunkLimit()
{
    // For 320/147 this is 470 inputs, which make about 1023.1 samples, so even a rounded-up count
    // fits.
    return kBufferLength * m_stage1->GetDecimationRate() / m_stage1->GetOversamplingRate();
}

std::uint32_t CConverterPcmOutput2xStageDspBase::Process(float** in, float** out, std::uint32_t n)
{
    const std::uint32_t chunk = GetChunkLimit();
    // A chunk of 0, from a first stage that multiplies the rate more than 1024-fold, would keep
    // the loop from advancing.
    if (chunk == 0)
        return 0;
    float** buffer = m_buffer.GetBufferPointer();
    std::uint32_t consumed = 0;
    std::uint32_t produced = 0;
    while (consumed < n)
    {
        for (int c = 0; c < m_numChannels; ++c)
        {
            m_inputs[c] = in[c] == nullptr ? nullptr : in[c] + consumed;
            m_outputs[c] = out[c] == nullptr ? nullptr : out[c] + produced;
        }
        const std::uint32_t k = std::min(n - consumed, chunk);
        consumed += k;
        const std::uint32_t r = m_stage1->Process(m_inputs, buffer, k);
        produced += m_stage2->Process(buffer, m_outputs, r);
    }
    return produced;
}
