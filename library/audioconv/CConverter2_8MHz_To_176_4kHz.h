// Converts 2822400 Hz (1-bit rate, as floats) to 176400 Hz.
#pragma once

#include "library/audioconv/CConverterPcmOutput2xStageDspBase.h"

class CConverter2_8MHz_To_176_4kHz : public CConverterPcmOutput2xStageDspBase
{
public:
    explicit CConverter2_8MHz_To_176_4kHz(int channels);
};
