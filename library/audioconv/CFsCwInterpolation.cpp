/*
 * Reuses the polyphase design with a fixed-point step in place of the integer decimation.
 */
#include "library/audioconv/CFsCwInterpolation.h"

#include <algorithm>
#include <cmath>

std::uint32_t CFsCwInterpolation::CalcStep(int inRate, float outRate, int L)
{
    const int l = std::clamp(L, 1, kMaxOversampling);
    if (!(outRate > 0.0f) || inRate <= 0)
        return 0;
    const double step = static_cast<double>(inRate) * l / static_cast<double>(outRate) * 16384.0;
    // Leaving room for one input frame (L << 14) above the step lets ProcessRational accept at
    // least one frame per piece.
    const double limit = 4294967295.0 - static_cast<double>(static_cast<std::uint32_t>(l) << kFractionBits);
    if (!(step >= 1.0) || step > limit)
        return 0;
    return static_cast<std::uint32_t>(step);
}

bool CFsCwInterpolation::SetFilterCoeffs(int taps, int inRate, float outRate, int cutoffHz, int L)
{
    const std::uint32_t step = CalcStep(inRate, outRate, L);
    if (step == 0)
        return false;
    // M = 1 keeps the phases stored in natural order, which blending neighbours relies on. The
    // call overwrites step and oversampling, so the fixed-point values must follow it.
    CFscBase::SetFilterCoeffs(taps, inRate, cutoffHz, L, 1, 0.0);
    m_decimation = step;
    m_oversampling = m_phaseL << kFractionBits;
    Reset();
    return true;
}

std::uint32_t CFsCwInterpolation::Process(float** in, float** out, std::uint32_t n)
{
    return ProcessRational(in, out, n, kFractionBits);
}
