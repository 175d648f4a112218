// Interpolation by an integer factor L: every phase for every input sample, L outputs per input.
#pragma once

#include "library/audioconv/CFscBase.h"

class COversamplingFilter : public CFscBase
{
public:
    explicit COversamplingFilter(int channels) : CFscBase(channels) {}

    using CFscBase::SetFilterCoeffs;
    bool SetFilterCoeffs(int taps, int sampleRate, int cutoffHz, int L, double gaindB);
    std::uint32_t Process(float** in, float** out, std::uint32_t n) override;
};
