// Converts 192000 Hz to 44100 Hz.
#pragma once

#include "library/audioconv/CConverterPcmOutput2xStageDspBase.h"

// Adds only a constructor, which fills the two stages of the base.
class CConverter192kHz_To_44_1kHz : public CConverterPcmOutput2xStageDspBase
{
public:
    explicit CConverter192kHz_To_44_1kHz(int channels);
};
