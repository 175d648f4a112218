// Converts 176400 Hz to 48000 Hz.
#pragma once

#include "library/audioconv/CConverterPcmOutput1xStageDspBase.h"

// Adds only a constructor, which fills the single stage of the base.
class CConverter176_4kHz_To_48kHz : public CConverterPcmOutput1xStageDspBase
{
public:
    explicit CConverter176_4kHz_To_48kHz(int channels);
};
