// The modulator behind a low-pass over 1-bit-derived floats: re-modulates a DSD stream; one or two channels.
#pragma once

#include "library/audioconv/CDsdFilter.h"
#include "library/audioconv/CSdm5thCIFB.h"
#include "library/audioconv/CSimpleBufferPcm.h"

class CDsdFilteredSdm : public CSdm5thCIFB
{
public:
    static constexpr std::uint32_t kBufferLength = 4096;

    // The channel count is capped at 2, the buffer's slots.
    explicit CDsdFilteredSdm(int channels);

    int Process(float** in, unsigned char** out, int frames) override;
    void Reset() override;
    std::uint32_t GetDelayOffsetInputSamples() override { return m_filter.GetDelayOffsetInputSamples() + 16; }
    CDsdFilter& GetFilter() { return m_filter; }

private:
    CDsdFilter m_filter;
    CSimpleBufferPcm m_buffer;
    float* m_inputs[2] = {nullptr, nullptr};
    unsigned char* m_outputs[2] = {nullptr, nullptr};
};
