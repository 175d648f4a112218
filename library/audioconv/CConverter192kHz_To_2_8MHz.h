// Converts 192000 Hz to 1-bit 2822400 Hz.
#pragma once

#include "library/audioconv/CConverterDsdOutput2xStageDspBase.h"

class CConverter192kHz_To_2_8MHz : public CConverterDsdOutput2xStageDspBase
{
public:
    explicit CConverter192kHz_To_2_8MHz(int channels);
};
