// Exact rational rate conversion by L/M with integer positions.
#pragma once

#include "library/audioconv/CFscBase.h"

class CFsConverter : public CFscBase
{
public:
    explicit CFsConverter(int channels) : CFscBase(channels) {}

    using CFscBase::SetFilterCoeffs;
    std::uint32_t Process(float** in, float** out, std::uint32_t n) override;
};
