// Kaiser-windowed ideal low-pass for a sample rate, a cutoff frequency and a pass-band gain.
#pragma once

#include "library/audioconv/CKaiserWindowCoeffs.h"

class CFirLpfCoeffs : public CKaiserWindowCoeffs
{
public:
    CFirLpfCoeffs();

    virtual int SetSampleRate(int sampleRate);
    virtual unsigned int GetDelayOffsetInputSamples();
    double GetFilterCoeff(int n) override;

    int SetCutoffFreq(int cutoffHz);
    double SetGain(double dB);
    void CalcFreqCoeffs();

    int GetSampleRate() const { return m_sampleRate; }
    int GetCutoffFreq() const { return m_cutoff; }

protected:
    double m_normalisedCutoff = 0.0;
    double m_angularCutoff = 0.0;
    int m_sampleRate = 2822400;
    int m_cutoff = 158000;
    double m_gain = 1.0;
};
