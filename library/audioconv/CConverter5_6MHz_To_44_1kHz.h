// Converts 5644800 Hz (1-bit rate, as floats) to 44100 Hz.
#pragma once

#include "library/audioconv/CConverterPcmOutput3xStageDspBase.h"

class CConverter5_6MHz_To_44_1kHz : public CConverterPcmOutput3xStageDspBase
{
public:
    explicit CConverter5_6MHz_To_44_1kHz(int channels);
};
