/*
 * Passes input in chunks through three filter stages, the last of which writes to the caller. A
 * single buffer serves both joints: the second stage reads it and writes its result back over it.
 * This suits chains whose second stage does not raise the rate. A derived constructor has to
 * install the three stages before use.
 */
#include "library/audioconv/CConverterPcmOutput3xStageDspBase.h"

#include <algorithm>

CConverterPcmOutput3xStageDspBase::CConverterPcmOutput3xStageDspBase(int channels)
    : CConverterPcmOutputDspBase(std::clamp(channels, 1, 2)), m_buffer(kBufferLength, 2)
{
}

// For dividers 7 and 3 and a 5/7 stage this is 147, against 5 from GetOversamplingRate, which
// takes 2822400 Hz to 96000 Hz.
std::uint32_t CConverterPcmOutput3xStageDspBase::GetDecimationRate()
{
    return m_stage1->GetDecimationRate() * m_stage2->GetDecimationRate() * m_stage3->GetDecimationRate();
}

std::uint32_t CConverterPcmOutput3xStageDspBase::GetOversamplingRate()
{
    return m_stage1->GetOversamplingRate() * m_stage2->GetOversamplingRate() *
           m_stage3->GetOversamplingRate();
}

std::uint32_t CConverterPcmOutput3xStageDspBase::GetDelayOffsetInputSamples()
{
    const std::uint32_t l1 = m_stage1->GetOversamplingRate();
    const std::uint32_t m1 = m_stage1->GetDecimationRate();
    const std::uint32_t l2 = m_stage2->GetOversamplingRate();
    const std::uint32_t m2 = m_stage2->GetDecimationRate();
    // The third stage's delay is scaled by both earlier ratios: behind 7:1 and 12:1, a delay of 10
    // is 840 input samples.
    return m_stage1->GetDelayOffsetInputSamples() + m_stage2->GetDelayOffsetInputSamples() * m1 / l1 +
           m_stage3->GetDelayOffsetInputSamples() * (m1 * m2) / (l1 * l2);
}

void CConverterPcmOutput3xStageDspBase::Reset()
{
    m_stage1->Reset();
    m_stage2->Reset();
    m_stage3->Reset();
}

std::uint32_t CConverterPcmOutput3xStageDspBase::GetChunkLimit()
{
    // A first stage that decimates by 8 allows 8192 inputs per chunk.
    return kBufferLength * m_stage1->GetDecimationRate() / m_stage1->GetOversamplingRate();
}

std::uint32_t CConverterPcmOutput3xStageDspBase::Process(float** in, float** out, std::uint32_t n)
{
    const std::uint32_t chunk = GetChunkLimit();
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
        const std::uint32_t r1 = m_stage1->Process(m_inputs, buffer, k);
        // Input and output are the same memory, so the stage must not write past samples it has
        // yet to read; an 8:1 decimator turns 1024 samples into 128 at the front.
        const std::uint32_t r2 = m_stage2->Process(buffer, buffer, r1);
        produced += m_stage3->Process(buffer, m_outputs, r2);
    }
    return produced;
}
