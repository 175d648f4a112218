// Converts 2822400 Hz (1-bit rate, as floats) to 48000 Hz.
#pragma once

#include "library/audioconv/CConverterPcmOutput3xStageDspBase.h"

class CConverter2_8MHz_To_48kHz : public CConverterPcmOutput3xStageDspBase
{
public:
    explicit CConverter2_8MHz_To_48kHz(int channels);
};
