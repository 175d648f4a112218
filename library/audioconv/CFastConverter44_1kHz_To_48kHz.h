// Converts 44100 Hz to 48000 Hz, the cheap arbitrary-ratio way.
#pragma once

#include "library/audioconv/CConverterPcmOutput1xStageDspBase.h"

class CFastConverter44_1kHz_To_48kHz : public CConverterPcmOutput1xStageDspBase
{
public:
    explicit CFastConverter44_1kHz_To_48kHz(int channels);
};
