/*
 * Measures tones, noise and filter responses in double precision. A Spectrum windows its samples,
 * zero-pads them to a power of two, transforms them with Fft() and keeps normalised bin powers.
 * The level and noise queries then sum bins of that stored spectrum without another transform.
 * Response() evaluates one frequency directly, while ResponseCurve() gets a whole grid from one
 * FFT.
 */
#include "tests/support/audioconv/SpectrumAnalysis.h"

#include <algorithm>
#include <cmath>

namespace vxanalysis
{
namespace
{
constexpr double kPi = 3.14159265358979323846;

// Sums the power series of the modified Bessel function, getting each term from the one before.
// For x = 2 the terms are 1, 1, 0.25, 0.0278 and so on. It stops once a term is too small to
// change a double.
double BesselI0(double x)
{
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 500; ++k)
    {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
        if (term < sum * 1e-17)
            break;
    }
    return sum;
}
} // namespace

// Gives 8 for 5, leaves an exact power as it is and returns 1 for 0.
std::size_t NextPowerOfTwo(std::size_t n)
{
    std::size_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

void Fft(std::vector<std::complex<double>>& a)
{
    const std::size_t n = a.size();
    // Puts the input in bit-reversed order, with j counting from the top bit down: for n = 8, i =
    // 1 pairs with j = 4 and i = 3 with j = 6. Testing i < j swaps a pair once; a second swap
    // would undo it.
    for (std::size_t i = 1, j = 0; i < n; ++i)
    {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1)
    {
        const double angle = -2.0 * kPi / static_cast<double>(len);
        const std::size_t half = len / 2;
        std::vector<std::complex<double>> twiddle(half);
        // Each factor is computed from its own angle, since repeated multiplication would pile up
        // rounding errors.
        for (std::size_t k = 0; k < half; ++k)
            twiddle[k] = std::polar(1.0, angle * static_cast<double>(k));
        for (std::size_t i = 0; i < n; i += len)
        {
            for (std::size_t k = 0; k < half; ++k)
            {
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + half] * twiddle[k];
                a[i + k] = u + v;
                a[i + k + half] = u - v;
            }
        }
    }
}

std::vector<float> Sine(double frequency, double amplitude, double sampleRate, std::size_t frames,
                        double phase)
{
    std::vector<float> x(frames);
    const double w = 2.0 * kPi * frequency / sampleRate;
    for (std::size_t i = 0; i < frames; ++i)
        x[i] = static_cast<float>(amplitude * std::sin(w * static_cast<double>(i) + phase));
    return x;
}

double Response(const std::vector<double>& h, double sampleRate, double frequency, double scale)
{
    const double w = 2.0 * kPi * frequency / sampleRate;
    double re = 0.0;
    double im = 0.0;
    for (std::size_t n = 0; n < h.size(); ++n)
    {
        re += h[n] * std::cos(w * static_cast<double>(n));
        im -= h[n] * std::sin(w * static_cast<double>(n));
    }
    return std::sqrt(re * re + im * im) / scale;
}

std::vector<double> ResponseCurve(const std::vector<double>& h, double, std::size_t fftSize, double scale)
{
    // The filter is zero-padded to fftSize, which must be a power of two for Fft(); taps beyond
    // that size are left out.
    std::vector<std::complex<double>> a(fftSize);
    for (std::size_t n = 0; n < h.size() && n < fftSize; ++n)
        a[n] = h[n];
    Fft(a);
    std::vector<double> r(fftSize / 2 + 1);
    for (std::size_t k = 0; k < r.size(); ++k)
        r[k] = std::abs(a[k]) / scale;
    return r;
}

Spectrum::Spectrum(const float* x, std::size_t frames, double sampleRate, double beta)
    : m_sampleRate(sampleRate), m_fftSize(NextPowerOfTwo(frames))
{
    std::vector<std::complex<double>> a(m_fftSize);
    double windowEnergy = 0.0;
    const double i0 = BesselI0(beta);
    for (std::size_t n = 0; n < frames; ++n)
    {
        // Maps the sample index to -1 ... 1 across the segment, which therefore needs at least two
        // frames.
        const double u = 2.0 * static_cast<double>(n) / static_cast<double>(frames - 1) - 1.0;
        // Rounding could push 1 - u * u just below zero at the ends, and the square root would
        // then give NaN.
        const double w = BesselI0(beta * std::sqrt(std::max(0.0, 1.0 - u * u))) / i0;
        windowEnergy += w * w;
        a[n] = static_cast<double>(x[n]) * w;
    }
    Fft(a);
    m_power.resize(m_fftSize / 2 + 1);
    // Undoes the transform length and the window's energy. The factor 2 accounts for the mirrored
    // half of the spectrum that is not kept.
    const double norm = 2.0 / (static_cast<double>(m_fftSize) * windowEnergy);
    for (std::size_t k = 0; k < m_power.size(); ++k)
        m_power[k] = std::norm(a[k]) * norm;
    // The main lobe ends at sqrt(1 + (beta / pi)^2) bins of the segment; a little margin for the skirt.
    const double segmentBin = sampleRate / static_cast<double>(frames);
    // The width follows the real segment length, because zero-padding makes bins finer but lobes
    // no narrower. With beta 30 it is 1.25 * 9.6, about 12 segment bins.
    m_lobeHalfWidth = 1.25 * std::sqrt(1.0 + (beta / kPi) * (beta / kPi)) * segmentBin;
}

double Spectrum::BandPower(double lo, double hi) const
{
    const double bin = BinWidth();
    const auto first = static_cast<std::size_t>(std::max(0.0, std::ceil(lo / bin)));
    const auto last = std::min(m_power.size() - 1, static_cast<std::size_t>(std::floor(hi / bin)));
    double sum = 0.0;
    // A band that lies between two bins has first > last and sums to 0.
    for (std::size_t k = first; k <= last && first <= last; ++k)
        sum += m_power[k];
    return sum;
}

double Spectrum::ToneLeveldB(double frequency) const
{
    const double p = BandPower(frequency - m_lobeHalfWidth, frequency + m_lobeHalfWidth);
    // A sine of amplitude A sums to A^2 / 2, so doubling gives A^2: for 0.5 that is 0.25, or -6
    // dB. The floor keeps silence from reaching log10(0).
    return 10.0 * std::log10(std::max(2.0 * p, 1e-300));
}

double Spectrum::NoiseRelativedB(double carrier, double lo, double hi,
                                 const std::vector<double>& excluded) const
{
    const double tone = BandPower(carrier - m_lobeHalfWidth, carrier + m_lobeHalfWidth);
    std::vector<std::pair<double, double>> holes;
    holes.emplace_back(carrier - m_lobeHalfWidth, carrier + m_lobeHalfWidth);
    for (double f : excluded)
        holes.emplace_back(f - m_lobeHalfWidth, f + m_lobeHalfWidth);
    double noise = 0.0;
    const double bin = BinWidth();
    const auto first = static_cast<std::size_t>(std::max(0.0, std::ceil(lo / bin)));
    const auto last = std::min(m_power.size() - 1, static_cast<std::size_t>(std::floor(hi / bin)));
    // Testing each bin against the holes, instead of subtracting their powers, leaves a bin out
    // just once where holes overlap.
    for (std::size_t k = first; k <= last; ++k)
    {
        const double f = static_cast<double>(k) * bin;
        bool skip = false;
        for (const auto& hole : holes)
            skip = skip || (f >= hole.first && f <= hole.second);
        if (!skip)
            noise += m_power[k];
    }
    return 10.0 * std::log10(std::max(noise, 1e-300) / std::max(tone, 1e-300));
}
} // namespace vxanalysis
