// Converts 176400 Hz to 44100 Hz (4:1).
#pragma once

#include "library/audioconv/CConverterPcmOutput2xStageDspBase.h"

// Adds only a constructor, which fills the two stages of the base.
class CConverter176_4kHz_To_44_1kHz : public CConverterPcmOutput2xStageDspBase
{
public:
    explicit CConverter176_4kHz_To_44_1kHz(int channels);
};
