/*
 * Runs input chunk by chunk through two filter stages and a modulator that writes bits into the
 * caller's bytes. One buffer holds both intermediate results side by side, because the second
 * stage may expand its input and could then not work in place. Region and chunk lengths are
 * derived from the stages' rates, so a derived constructor has to install both stages, and the
 * modulator, before use.
 */
#include "library/audioconv/CConverterDsdOutput3xStageDspBase.h"

#include <algorithm>

CConverterDsdOutput3xStageDspBase::CConverterDsdOutput3xStageDspBase(int channels)
    : CConverterDsdOutputDspBase(std::clamp(channels, 1, 2)), m_buffer(kBufferLength, 2)
{
}

std::uint32_t CConverterDsdOutput3xStageDspBase::GetDecimationRate()
{
    return m_stage1->GetDecimationRate() * m_stage2->GetDecimationRate() * m_sdm->GetDecimationRate();
}

std::uint32_t CConverterDsdOutput3xStageDspBase::GetOversamplingRate()
{
    return m_stage1->GetOversamplingRate() * m_stage2->GetOversamplingRate() * m_sdm->GetOversamplingRate();
}

std::uint32_t CConverterDsdOutput3xStageDspBase::GetDelayOffsetInputSamples()
{
    const std::uint32_t l1 = m_stage1->GetOversamplingRate();
    const std::uint32_t m1 = m_stage1->GetDecimationRate();
    const std::uint32_t l2 = m_stage2->GetOversamplingRate();
    const std::uint32_t m2 = m_stage2->GetDecimationRate();
    // Each delay is measured at its own stage's input and scaled by the ratios before it. A
    // modulator delay of 32 behind factors 2 and 8 is 32 / 16 = 2 input samples.
    return m_stage1->GetDelayOffsetInputSamples() + m_stage2->GetDelayOffsetInputSamples() * m1 / l1 +
           m_sdm->GetDelayOffsetInputSamples() * (m1 * m2) / (l1 * l2);
}

void CConverterDsdOutput3xStageDspBase::Reset()
{
    m_stage1->Reset();
    m_stage2->Reset();
    m_sdm->Reset();
}

// With L2 = 8 and M2 = 1 the first region gets 1024 / 9 = 113 samples and the second the other
// 911, enough for 113 x 8 = 904.
std::uint32_t CConverterDsdOutput3xStageDspBase::GetFirstRegionLength()
{
    const std::uint32_t l2 = m_stage2->GetOversamplingRate();
    const std::uint32_t m2 = m_stage2->GetDecimationRate();
    return kBufferLength * m2 / (m2 + l2);
}

// Works back from the first region: 113 samples behind a doubling stage allow 56 inputs per chunk.
std::uint32_t CConverterDsdOutput3xStageDspBase::GetChunkLimit()
{
    return m_stage1->GetDecimationRate() * GetFirstRegionLength() / m_stage1->GetOversamplingRate();
}

std::uint32_t CConverterDsdOutput3xStageDspBase::Process(float** in, unsigned char** out, std::uint32_t n)
{
    const std::uint32_t chunk = GetChunkLimit();
    if (chunk == 0)
        return 0;
    const std::uint32_t first = GetFirstRegionLength();
    float** buffer = m_buffer.GetBufferPointer();
    for (int c = 0; c < 2; ++c)
        m_second[c] = buffer[c] + first;
    std::uint32_t consumed = 0;
    std::uint32_t produced = 0;
    // The caller's bytes start at the unfinished byte, which already holds the modulator's pending samples.
    const std::uint32_t offset = m_sdm->GetBitOffset();
    while (consumed < n)
    {
        for (int c = 0; c < m_numChannels; ++c)
        {
            m_inputs[c] = in[c] == nullptr ? nullptr : in[c] + consumed;
            // The offset is read once before the loop because produced already covers later bits;
            // a fresh offset each round would count pending bits twice.
            m_outputs[c] = out[c] == nullptr ? nullptr : out[c] + (offset + produced) / 8;
        }
        const std::uint32_t k = std::min(n - consumed, chunk);
        consumed += k;
        const std::uint32_t r1 = m_stage1->Process(m_inputs, buffer, k);
        const std::uint32_t r2 = m_stage2->Process(buffer, m_second, r1);
        produced += static_cast<std::uint32_t>(m_sdm->Process(m_second, m_outputs, static_cast<int>(r2)));
    }
    return produced;
}
