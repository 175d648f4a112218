/*
 * Produces low-pass taps as a sinc function multiplied by the inherited Kaiser window. The rate
 * and cutoff setters refresh two cached cutoff factors, so taps can be read after the setters in
 * whatever order they ran.
 */
#include "library/audioconv/CFirLpfCoeffs.h"

#include <cmath>

CFirLpfCoeffs::CFirLpfCoeffs()
{
    SetFilterLength(48);
    CalcFreqCoeffs();
}

int CFirLpfCoeffs::SetSampleRate(int sampleRate)
{
    m_sampleRate = sampleRate;
    CalcFreqCoeffs();
    return m_sampleRate;
}

unsigned int CFirLpfCoeffs::GetDelayOffsetInputSamples()
{
    return static_cast<unsigned int>(m_filterLength < 0 ? 0 : m_filterLength >> 1);
}

double CFirLpfCoeffs::GetFilterCoeff(int n)
{
    if (n < 0 || n >= m_filterLength)
        return 0.0;
    // An odd length puts one tap exactly on the centre, where sin(x) / x would be 0 / 0; its limit
    // is 1 and the window is 1 there too.
    const double t = n - m_centre;
    if (t == 0.0)
        return m_gain * m_normalisedCutoff;
    const double x = t * m_angularCutoff;
    return (std::sin(x) / x) * m_gain * m_normalisedCutoff * CKaiserWindowCoeffs::GetFilterCoeff(n);
}

int CFirLpfCoeffs::SetCutoffFreq(int cutoffHz)
{
    m_cutoff = cutoffHz;
    CalcFreqCoeffs();
    return m_cutoff;
}

double CFirLpfCoeffs::SetGain(double dB)
{
    // Amplitude decibels: -20 dB gives 10^-1 = 0.1.
    m_gain = std::pow(10.0, dB * 0.05);
    return dB;
}

void CFirLpfCoeffs::CalcFreqCoeffs()
{
    if (m_sampleRate == 0)
    {
        m_normalisedCutoff = 0.0;
        m_angularCutoff = 0.0;
        return;
    }
    m_normalisedCutoff = 2.0 * m_cutoff / m_sampleRate;
    m_angularCutoff = 6.283185307179586 * m_cutoff / m_sampleRate;
}
