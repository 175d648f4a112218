// Converts 48000 Hz to 88200 Hz.
#pragma once

#include "library/audioconv/CConverterPcmOutput1xStageDspBase.h"

// Chooses the filter stage; the one-stage base owns it and runs it.
class CConverter48kHz_To_88_2kHz : public CConverterPcmOutput1xStageDspBase
{
public:
    explicit CConverter48kHz_To_88_2kHz(int channels);
};
