// Converts 11289600 Hz (1-bit samples as floats) to 1-bit 2822400 Hz.
#pragma once

#include "library/audioconv/CConverterDsdOutput2xStageDspBase.h"

class CConverter11_2MHz_To_2_8MHz : public CConverterDsdOutput2xStageDspBase
{
public:
    explicit CConverter11_2MHz_To_2_8MHz(int channels);
};
