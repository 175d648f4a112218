// A fixed-ratio converter with 1-bit output: its chain ends in a sigma-delta modulator.
#pragma once

#include "library/audioconv/CConverterDspBase.h"
#include "library/audioconv/CSdm5thCIFB.h"

#include <memory>

class CConverterDsdOutputDspBase : public CConverterDspBase
{
public:
    explicit CConverterDsdOutputDspBase(int channels) : CConverterDspBase(channels) {}

    // Converts n input frames per channel; returns the 1-bit samples written to each channel. The caller
    // provides at least n x L / (M x 8) bytes per channel, rounded up.
    virtual std::uint32_t Process(float** in, unsigned char** out, std::uint32_t n) = 0;

    void ResetSdm();
    // -200.0 without a modulator.
    float GetPeakLeveldB(int channel);
    bool IsClipped();
    bool EnableSdmDither(bool enable);
    double GetSdmDelayValue(int stage, int channel);
    // The modulator alone; without one, n / 8 bytes of silence per channel and 0.
    int ProcessSdm(float** in, unsigned char** out, std::uint32_t n);
    CSdm5thCIFB* GetSdm() { return m_sdm.get(); }

protected:
    std::unique_ptr<CSdm5thCIFB> m_sdm;
};
