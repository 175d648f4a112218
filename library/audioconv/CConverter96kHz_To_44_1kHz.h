// Converts 96000 Hz to 44100 Hz.
#pragma once

#include "library/audioconv/CConverterPcmOutput1xStageDspBase.h"

// Selects the stage in its constructor and inherits everything else.
class CConverter96kHz_To_44_1kHz : public CConverterPcmOutput1xStageDspBase
{
public:
    explicit CConverter96kHz_To_44_1kHz(int channels);
};
