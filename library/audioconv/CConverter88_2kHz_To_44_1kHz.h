// Converts 88200 Hz to 44100 Hz (2:1).
#pragma once

#include "library/audioconv/CConverterPcmOutput1xStageDspBase.h"

// Brings the stage only; the base forwards processing and reset to it.
class CConverter88_2kHz_To_44_1kHz : public CConverterPcmOutput1xStageDspBase
{
public:
    explicit CConverter88_2kHz_To_44_1kHz(int channels);
};
