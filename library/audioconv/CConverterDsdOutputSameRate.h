// Re-modulates a 1-bit stream given as floats at the same rate: the filtered modulator alone.
#pragma once

#include "library/audioconv/CConverterDsdOutputDspBase.h"

class CConverterDsdOutputSameRate : public CConverterDsdOutputDspBase
{
public:
    explicit CConverterDsdOutputSameRate(int channels);

    std::uint32_t GetDecimationRate() override { return 1; }
    std::uint32_t GetOversamplingRate() override { return 1; }
    std::uint32_t GetDelayOffsetInputSamples() override { return m_sdm->GetDelayOffsetInputSamples(); }
    void Reset() override { m_sdm->Reset(); }
    std::uint32_t Process(float** in, unsigned char** out, std::uint32_t n) override;
};
