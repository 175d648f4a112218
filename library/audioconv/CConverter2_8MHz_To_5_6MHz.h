// Converts 2822400 Hz (1-bit samples as floats) to 1-bit 5644800 Hz.
#pragma once

#include "library/audioconv/CConverterDsdOutput3xStageDspBase.h"

class CConverter2_8MHz_To_5_6MHz : public CConverterDsdOutput3xStageDspBase
{
public:
    explicit CConverter2_8MHz_To_5_6MHz(int channels);
};
