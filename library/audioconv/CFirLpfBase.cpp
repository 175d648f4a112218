/*
 * Passes design settings and queries on to the owned coefficient designer. Without a designer the
 * setters do nothing and the queries return 0, so a derived class must create one before its
 * settings take effect.
 */
#include "library/audioconv/CFirLpfBase.h"

void CFirLpfBase::SetFilterCoeffs(int taps, int sampleRate, int cutoffHz, double gaindB)
{
    if (!m_designer)
        return;
    m_designer->SetFilterLength(taps);
    m_designer->SetSampleRate(sampleRate);
    m_designer->SetCutoffFreq(cutoffHz);
    m_designer->SetGain(gaindB);
}

std::uint32_t CFirLpfBase::GetDelayOffsetInputSamples()
{
    return m_designer ? m_designer->GetDelayOffsetInputSamples() : 0;
}

double CFirLpfBase::SetSideLobeAttenuation(double dB)
{
    return m_designer ? m_designer->SetSideLobeAttenuation(dB) : 0.0;
}

int CFirLpfBase::SetBesselFunctionLength(int terms)
{
    return m_designer ? m_designer->SetBesselFunctionLength(terms) : 0;
}
