// Converts 44100 Hz to 176400 Hz.
#pragma once

#include "library/audioconv/CConverterPcmOutput2xStageDspBase.h"

// Adds only the stage setup; buffering and processing come from the two-stage base.
class CConverter44_1kHz_To_176_4kHz : public CConverterPcmOutput2xStageDspBase
{
public:
    explicit CConverter44_1kHz_To_176_4kHz(int channels);
};
