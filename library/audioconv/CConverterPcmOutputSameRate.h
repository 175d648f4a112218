// Pass-through converter for equal rates.
#pragma once

#include "library/audioconv/CConverterPcmOutputDspBase.h"

// Holds no state between calls, so Reset has nothing to clear and the delay is zero; with both
// factors at 1, n input frames need room for n output frames.
class CConverterPcmOutputSameRate : public CConverterPcmOutputDspBase
{
public:
    explicit CConverterPcmOutputSameRate(int channels) : CConverterPcmOutputDspBase(channels) {}

    std::uint32_t GetDecimationRate() override { return 1; }
    std::uint32_t GetOversamplingRate() override { return 1; }
    std::uint32_t GetDelayOffsetInputSamples() override { return 0; }
    void Reset() override {}
    std::uint32_t Process(float** in, float** out, std::uint32_t n) override;
};
