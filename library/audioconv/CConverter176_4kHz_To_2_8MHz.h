// Converts 176400 Hz to 1-bit 2822400 Hz.
#pragma once

#include "library/audioconv/CConverterDsdOutput2xStageDspBase.h"

class CConverter176_4kHz_To_2_8MHz : public CConverterDsdOutput2xStageDspBase
{
public:
    explicit CConverter176_4kHz_To_2_8MHz(int channels);
};
