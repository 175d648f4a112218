// Converts 44100 Hz to 192000 Hz.
#pragma once

#include "library/audioconv/CConverterPcmOutput2xStageDspBase.h"

// Holds no state of its own; the base owns both stages and the buffer.
class CConverter44_1kHz_To_192kHz : public CConverterPcmOutput2xStageDspBase
{
public:
    explicit CConverter44_1kHz_To_192kHz(int channels);
};
