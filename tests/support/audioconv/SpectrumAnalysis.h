// Double-precision spectrum analysis for the resampler quality figures, shared by the quality test and the
// benchmark: a radix-2 FFT, Kaiser-windowed tone and noise measurement, and filter frequency responses.
#pragma once

#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace vxanalysis
{
// In-place FFT; the size must be a power of two.
void Fft(std::vector<std::complex<double>>& data);

std::size_t NextPowerOfTwo(std::size_t n);

// A sine of the given peak amplitude, as floats.
std::vector<float> Sine(double frequency, double amplitude, double sampleRate, std::size_t frames,
                        double phase = 0.0);

// Magnitude response |sum h[n] e^(-j w n)| / scale at frequency (Hz) for a filter running at sampleRate.
double Response(const std::vector<double>& h, double sampleRate, double frequency, double scale = 1.0);
// The response at every bin k x sampleRate / fftSize for k = 0 ... fftSize / 2, via one FFT.
std::vector<double> ResponseCurve(const std::vector<double>& h, double sampleRate, std::size_t fftSize,
                                  double scale = 1.0);

inline double ToDb(double linear)
{
    return 20.0 * std::log10(linear > 1e-300 ? linear : 1e-300);
}

// The power spectrum of one Kaiser-windowed segment (beta 30: side lobes far below the double floor).
class Spectrum
{
public:
    Spectrum(const float* x, std::size_t frames, double sampleRate, double beta = 30.0);

    // Peak amplitude of the tone at frequency (sum of the bins within its main lobe), in dB re 1.0.
    double ToneLeveldB(double frequency) const;
    // Power in lo ... hi Hz without the main lobes around the given frequencies, relative to the tone at
    // carrier, in dB (THD+N when the band is the audio band).
    double NoiseRelativedB(double carrier, double lo, double hi,
                           const std::vector<double>& excluded = {}) const;
    // Half-width of a tone's main lobe, in Hz.
    double LobeHalfWidth() const { return m_lobeHalfWidth; }
    double BinWidth() const { return m_sampleRate / static_cast<double>(m_fftSize); }

private:
    double BandPower(double lo, double hi) const;

    std::vector<double> m_power; // one-sided, normalised so that a sine of amplitude A sums to A^2 / 2
    double m_sampleRate;
    std::size_t m_fftSize;
    double m_lobeHalfWidth;
};
} // namespace vxanalysis
