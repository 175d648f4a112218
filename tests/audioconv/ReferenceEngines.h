// Double-precision models of the filter engines, written straight from their defining formulas with no
// rings, phases tables or block state: the engines must agree with them.
#pragma once

#include "library/audioconv/CFirLpfCoeffs.h"
#include "library/audioconv/COversamplingFilterCoeffs.h"

#include <cstdint>
#include <vector>

namespace reference
{
inline std::vector<double> DecimatorTaps(int taps, int fs, int fc, double gaindB, double attenuationdB)
{
    CFirLpfCoeffs d;
    d.SetSideLobeAttenuation(attenuationdB);
    d.SetBesselFunctionLength(15);
    d.SetFilterLength(taps);
    d.SetSampleRate(fs);
    d.SetCutoffFreq(fc);
    d.SetGain(gaindB);
    std::vector<double> h(static_cast<std::size_t>(taps));
    for (int n = 0; n < taps; ++n)
        h[static_cast<std::size_t>(n)] = d.GetFilterCoeff(n);
    return h;
}

inline std::vector<double> PrototypeTaps(int taps, int fs, int fc, int L, double gaindB, double attenuationdB)
{
    COversamplingFilterCoeffs d;
    d.SetSideLobeAttenuation(attenuationdB);
    d.SetBesselFunctionLength(15);
    d.SetSampleRate(fs);
    d.SetOversamplingRate(L);
    d.SetFilterLength(taps);
    d.SetCutoffFreq(fc);
    d.SetGain(gaindB);
    std::vector<double> h(static_cast<std::size_t>(taps));
    for (int n = 0; n < taps; ++n)
        h[static_cast<std::size_t>(n)] = d.GetFilterCoeff(n);
    return h;
}

inline double At(const std::vector<float>& x, std::int64_t i)
{
    return i < 0 || i >= static_cast<std::int64_t>(x.size()) ? 0.0 : x[static_cast<std::size_t>(i)];
}

// Output k has input k x M as its newest sample: y = sum of x[kM - j] h[j].
inline std::vector<double> Decimate(const std::vector<float>& x, const std::vector<double>& h, std::int64_t M)
{
    std::vector<double> y;
    for (std::int64_t q = 0; q < static_cast<std::int64_t>(x.size()); q += M)
    {
        double s = 0.0;
        for (std::size_t j = 0; j < h.size(); ++j)
            s += At(x, q - static_cast<std::int64_t>(j)) * h[j];
        y.push_back(s);
    }
    return y;
}

// Phase p of the newest input i: sum over j of x[i - j] h[p + jL].
inline double PhaseSum(const std::vector<float>& x, const std::vector<double>& h, std::int64_t i,
                       std::int64_t p, std::int64_t L)
{
    double s = 0.0;
    for (std::int64_t j = 0; p + j * L < static_cast<std::int64_t>(h.size()); ++j)
        s += At(x, i - j) * h[static_cast<std::size_t>(p + j * L)];
    return s;
}

// Zero-stuff by L, low-pass, keep every M-th: output k sits at interpolated position k x M.
inline std::vector<double> Rational(const std::vector<float>& x, const std::vector<double>& h, std::int64_t L,
                                    std::int64_t M)
{
    std::vector<double> y;
    const std::int64_t T = static_cast<std::int64_t>(x.size()) * L;
    for (std::int64_t q = 0; q < T; q += M)
        y.push_back(PhaseSum(x, h, q / L, q % L, L));
    return y;
}

// Arbitrary ratio: positions in 1/16384 of an interpolated sample; each output blends the two neighbouring
// phases of the same newest input linearly.
inline std::vector<double> Arbitrary(const std::vector<float>& x, const std::vector<double>& h,
                                     std::int64_t L, std::int64_t step)
{
    std::vector<double> y;
    const std::int64_t Lp = L * 16384;
    const std::int64_t T = static_cast<std::int64_t>(x.size()) * Lp;
    for (std::int64_t q = 0; q < T; q += step)
    {
        const std::int64_t i = q / Lp;
        const std::int64_t o = q - i * Lp;
        const std::int64_t p = o >> 14;
        const double f = static_cast<double>(o & 16383) / 16384.0;
        const double a = PhaseSum(x, h, i, p, L);
        const double b = PhaseSum(x, h, i, p + 1, L);
        y.push_back((1.0 - f) * a + f * b);
    }
    return y;
}
} // namespace reference
