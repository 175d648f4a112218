// The modulator behind a linear interpolation up to the DSD rate; one or two channels.
#pragma once

#include "library/audioconv/CLinearInterpolation.h"
#include "library/audioconv/CSdm5thCIFB.h"
#include "library/audioconv/CSimpleBufferPcm.h"

class COversamplingSdm : public CSdm5thCIFB
{
public:
    static constexpr std::uint32_t kBufferLength = 4096;

    // The channel count is capped at 2, the buffer's slots.
    explicit COversamplingSdm(int channels);

    int Process(float** in, unsigned char** out, int inputFrames) override;
    void Reset() override;
    std::uint32_t GetDelayOffsetInputSamples() override { return 16 / GetOversamplingRate(); }
    std::uint32_t GetOversamplingRate() override { return m_interpolation.GetOversamplingRate(); }
    std::uint32_t SetOversamplingRate(int factor);

private:
    CLinearInterpolation m_interpolation;
    CSimpleBufferPcm m_buffer;
    float* m_inputs[2] = {nullptr, nullptr};
    unsigned char* m_outputs[2] = {nullptr, nullptr};
};
