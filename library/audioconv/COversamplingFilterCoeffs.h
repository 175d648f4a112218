// The low-pass designed at an oversampled rate for polyphase interpolation, its gain raised by the factor.
#pragma once

#include "library/audioconv/CFirLpfCoeffs.h"

class COversamplingFilterCoeffs : public CFirLpfCoeffs
{
public:
    COversamplingFilterCoeffs();

    int SetSampleRate(int sampleRate) override;
    unsigned int GetDelayOffsetInputSamples() override;
    double GetFilterCoeff(int n) override;
    int SetOversamplingRate(int factor);

protected:
    double m_oversamplingRate = 1.0;
    int m_baseSampleRate = 44100;
};
