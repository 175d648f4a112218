// Converts 96000 Hz to 1-bit 2822400 Hz.
#pragma once

#include "library/audioconv/CConverterDsdOutput3xStageDspBase.h"

class CConverter96kHz_To_2_8MHz : public CConverterDsdOutput3xStageDspBase
{
public:
    explicit CConverter96kHz_To_2_8MHz(int channels);
};
