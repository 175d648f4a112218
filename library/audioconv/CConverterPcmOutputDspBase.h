// A fixed-ratio converter with float output.
#pragma once

#include "library/audioconv/CConverterDspBase.h"

class CConverterPcmOutputDspBase : public CConverterDspBase
{
public:
    explicit CConverterPcmOutputDspBase(int channels) : CConverterDspBase(channels) {}

    // Converts n input frames per channel; returns the output frames written to each channel. The caller
    // provides at least n x L / M output frames per channel, rounded up.
    virtual std::uint32_t Process(float** in, float** out, std::uint32_t n) = 0;
};
