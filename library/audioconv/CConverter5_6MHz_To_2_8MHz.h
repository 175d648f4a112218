// Converts 5644800 Hz (1-bit samples as floats) to 1-bit 2822400 Hz.
#pragma once

#include "library/audioconv/CConverterDsdOutput2xStageDspBase.h"

class CConverter5_6MHz_To_2_8MHz : public CConverterDsdOutput2xStageDspBase
{
public:
    explicit CConverter5_6MHz_To_2_8MHz(int channels);
};
