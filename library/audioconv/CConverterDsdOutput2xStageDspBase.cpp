/*
 * Feeds input in chunks through one filter stage into a fixed buffer, and from there into the
 * modulator, which packs bits into the caller's bytes. A byte can stay unfinished from one call to
 * the next, so output positions are counted in bits. A derived constructor has to install stage
 * and modulator before use, as they are dereferenced unchecked.
 */
#include "library/audioconv/CConverterDsdOutput2xStageDspBase.h"

#include <algorithm>

CConverterDsdOutput2xStageDspBase::CConverterDsdOutput2xStageDspBase(int channels)
    : CConverterDsdOutputDspBase(std::clamp(channels, 1, 2)), m_buffer(kBufferLength, 2)
{
}

std::uint32_t CConverterDsdOutput2xStageDspBase::GetDecimationRate()
{
    return m_stage1->GetDecimationRate() * m_sdm->GetDecimationRate();
}

std::uint32_t CConverterDsdOutput2xStageDspBase::GetOversamplingRate()
{
    return m_stage1->GetOversamplingRate() * m_sdm->GetOversamplingRate();
}

// The modulator's delay counts samples at the stage's output rate, and m1 / l1 turns it into input
// samples: behind a 2:1 decimator a delay of 10 adds 20.
std::uint32_t CConverterDsdOutput2xStageDspBase::GetDelayOffsetInputSamples()
{
    const std::uint32_t l1 = m_stage1->GetOversamplingRate();
    const std::uint32_t m1 = m_stage1->GetDecimationRate();
    return m_stage1->GetDelayOffsetInputSamples() + m_sdm->GetDelayOffsetInputSamples() * m1 / l1;
}

void CConverterDsdOutput2xStageDspBase::Reset()
{
    m_stage1->Reset();
    m_sdm->Reset();
}

// The most input whose filtered form fits the buffer, 2048 samples for a 2:1 decimator.
std::uint32_t CConverterDsdOutput2xStageDspBase::GetChunkLimit()
{
    return kBufferLength * m_stage1->GetDecimationRate() / m_stage1->GetOversamplingRate();
}

std::uint32_t CConverterDsdOutput2xStageDspBase::Process(float** in, unsigned char** out, std::uint32_t n)
{
    const std::uint32_t chunk = GetChunkLimit();
    if (chunk == 0)
        return 0;
    float** buffer = m_buffer.GetBufferPointer();
    std::uint32_t consumed = 0;
    std::uint32_t produced = 0;
    // The caller's bytes start at the unfinished byte, which already holds the modulator's pending samples.
    const std::uint32_t offset = m_sdm->GetBitOffset();
    while (consumed < n)
    {
        for (int c = 0; c < m_numChannels; ++c)
        {
            m_inputs[c] = in[c] == nullptr ? nullptr : in[c] + consumed;
            // With offset 3 and 16 bits produced, 19 / 8 selects byte 2, whose first 3 bits are
            // the pending ones.
            m_outputs[c] = out[c] == nullptr ? nullptr : out[c] + (offset + produced) / 8;
        }
        const std::uint32_t k = std::min(n - consumed, chunk);
        consumed += k;
        const std::uint32_t r = m_stage1->Process(m_inputs, buffer, k);
        produced += static_cast<std::uint32_t>(m_sdm->Process(buffer, m_outputs, static_cast<int>(r)));
    }
    return produced;
}
