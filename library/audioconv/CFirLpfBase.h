// Common base of the FIR filter engines: owns the coefficient designer and declares the block interface.
#pragma once

#include "library/audioconv/CFirLpfCoeffs.h"

#include <cstdint>
#include <memory>

class CFirLpfBase
{
public:
    CFirLpfBase() = default;
    virtual ~CFirLpfBase() = default;
    CFirLpfBase(const CFirLpfBase&) = delete;
    CFirLpfBase& operator=(const CFirLpfBase&) = delete;

    virtual std::uint32_t GetOversamplingRate() { return 1; }
    virtual std::uint32_t GetDecimationRate() { return 1; }
    virtual void Reset() = 0;
    // Converts n input frames per channel; returns the number of output frames written to each channel.
    virtual std::uint32_t Process(float** in, float** out, std::uint32_t n) = 0;
    virtual void SetFilterCoeffs(int taps, int sampleRate, int cutoffHz, double gaindB);

    std::uint32_t GetDelayOffsetInputSamples();
    double SetSideLobeAttenuation(double dB);
    int SetBesselFunctionLength(int terms);
    CFirLpfCoeffs* GetDesigner() { return m_designer.get(); }

protected:
    std::unique_ptr<CFirLpfCoeffs> m_designer;
};
