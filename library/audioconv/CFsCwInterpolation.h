// Conversion by an arbitrary ratio: positions advance in fixed point with 14 fraction bits and each output
// blends the results of two neighbouring phases linearly.
#pragma once

#include "library/audioconv/CFscBase.h"

class CFsCwInterpolation : public CFscBase
{
public:
    static constexpr std::uint32_t kFractionBits = 14;

    explicit CFsCwInterpolation(int channels) : CFscBase(channels) {}

    using CFscBase::SetFilterCoeffs;
    // Refuses (returns false, changes nothing) a step that is 0 or does not fit 32 bits.
    bool SetFilterCoeffs(int taps, int inRate, float outRate, int cutoffHz, int L);
    std::uint32_t Process(float** in, float** out, std::uint32_t n) override;

    // The fixed-point step that SetFilterCoeffs would store, or 0 when it would be refused.
    static std::uint32_t CalcStep(int inRate, float outRate, int L);
};
