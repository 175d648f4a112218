// Converts 5644800 Hz (1-bit rate, as floats) to 48000 Hz.
#pragma once

#include "library/audioconv/CConverterPcmOutput3xStageDspBase.h"

class CConverter5_6MHz_To_48kHz : public CConverterPcmOutput3xStageDspBase
{
public:
    explicit CConverter5_6MHz_To_48kHz(int channels);
};
