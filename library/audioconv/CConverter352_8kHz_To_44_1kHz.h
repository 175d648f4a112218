// Converts 352800 Hz to 44100 Hz (8:1).
#pragma once

#include "library/audioconv/CConverterPcmOutput3xStageDspBase.h"

// Only builds the chain; the three-stage base streams samples through it.
class CConverter352_8kHz_To_44_1kHz : public CConverterPcmOutput3xStageDspBase
{
public:
    explicit CConverter352_8kHz_To_44_1kHz(int channels);
};
