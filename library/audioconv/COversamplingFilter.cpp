#include "library/audioconv/COversamplingFilter.h"

bool COversamplingFilter::SetFilterCoeffs(int taps, int sampleRate, int cutoffHz, int L, double gaindB)
{
    return CFscBase::SetFilterCoeffs(taps, sampleRate, cutoffHz, L, 1, gaindB);
}

std::uint32_t COversamplingFilter::Process(float** in, float** out, std::uint32_t n)
{
    // Every phase of every input: the rational walk with a decimation of 1.
    return ProcessRational(in, out, n, 0);
}
