// Converts 2822400 Hz (1-bit rate, as floats) to 192000 Hz.
#pragma once

#include "library/audioconv/CConverterPcmOutput2xStageDspBase.h"

class CConverter2_8MHz_To_192kHz : public CConverterPcmOutput2xStageDspBase
{
public:
    explicit CConverter2_8MHz_To_192kHz(int channels);
};
