// Converts 88200 Hz to 48000 Hz.
#pragma once

#include "library/audioconv/CConverterPcmOutput1xStageDspBase.h"

// Defines just the stage setup; the inherited methods do the running work.
class CConverter88_2kHz_To_48kHz : public CConverterPcmOutput1xStageDspBase
{
public:
    explicit CConverter88_2kHz_To_48kHz(int channels);
};
