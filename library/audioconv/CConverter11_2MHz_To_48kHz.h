// Converts 11289600 Hz (1-bit rate, as floats) to 48000 Hz.
#pragma once

#include "library/audioconv/CConverterPcmOutput3xStageDspBase.h"

class CConverter11_2MHz_To_48kHz : public CConverterPcmOutput3xStageDspBase
{
public:
    explicit CConverter11_2MHz_To_48kHz(int channels);
};
