/*
 * Designs the base low-pass at the input rate times the oversampling factor, while callers keep
 * passing and receiving the input rate.
 */
#include "library/audioconv/COversamplingFilterCoeffs.h"

COversamplingFilterCoeffs::COversamplingFilterCoeffs() = default;

int COversamplingFilterCoeffs::SetSampleRate(int sampleRate)
{
    m_baseSampleRate = sampleRate;
    CFirLpfCoeffs::SetSampleRate(sampleRate * static_cast<int>(m_oversamplingRate));
    return m_baseSampleRate;
}

unsigned int COversamplingFilterCoeffs::GetDelayOffsetInputSamples()
{
    const unsigned int factor = static_cast<unsigned int>(m_oversamplingRate);
    if (factor == 0)
        return 0;
    // The base delay counts oversampled samples; dividing by the factor gives input samples,
    // dropping any remainder.
    return CFirLpfCoeffs::GetDelayOffsetInputSamples() / factor;
}

double COversamplingFilterCoeffs::GetFilterCoeff(int n)
{
    return CFirLpfCoeffs::GetFilterCoeff(n) * m_oversamplingRate;
}

int COversamplingFilterCoeffs::SetOversamplingRate(int factor)
{
    m_oversamplingRate = static_cast<double>(static_cast<float>(factor));
    // Redesigns from the stored input rate, so repeated factor changes do not compound.
    CFirLpfCoeffs::SetSampleRate(static_cast<int>(m_oversamplingRate) * m_baseSampleRate);
    return static_cast<int>(m_oversamplingRate);
}
