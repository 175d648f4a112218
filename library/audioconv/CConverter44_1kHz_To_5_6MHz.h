// Converts 44100 Hz to 1-bit 5644800 Hz.
#pragma once

#include "library/audioconv/CConverterDsdOutput3xStageDspBase.h"

class CConverter44_1kHz_To_5_6MHz : public CConverterDsdOutput3xStageDspBase
{
public:
    explicit CConverter44_1kHz_To_5_6MHz(int channels);
};
