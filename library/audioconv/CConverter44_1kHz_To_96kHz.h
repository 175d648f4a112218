// Converts 44100 Hz to 96000 Hz.
#pragma once

#include "library/audioconv/CConverterPcmOutput1xStageDspBase.h"

// Sets up one stage, to which the base forwards its calls.
class CConverter44_1kHz_To_96kHz : public CConverterPcmOutput1xStageDspBase
{
public:
    explicit CConverter44_1kHz_To_96kHz(int channels);
};
