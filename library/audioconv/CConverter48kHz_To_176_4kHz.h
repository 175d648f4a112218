// Converts 48000 Hz to 176400 Hz.
#pragma once

#include "library/audioconv/CConverterPcmOutput1xStageDspBase.h"

// Contributes the stage alone; the base answers rate and delay queries from it.
class CConverter48kHz_To_176_4kHz : public CConverterPcmOutput1xStageDspBase
{
public:
    explicit CConverter48kHz_To_176_4kHz(int channels);
};
