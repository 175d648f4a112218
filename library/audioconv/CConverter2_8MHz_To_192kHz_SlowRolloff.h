// Converts 2822400 Hz (1-bit rate, as floats) to 192000 Hz with a shorter, slow-rolloff second stage.
#pragma once

#include "library/audioconv/CConverter2_8MHz_To_192kHz.h"

class CConverter2_8MHz_To_192kHz_SlowRolloff : public CConverter2_8MHz_To_192kHz
{
public:
    explicit CConverter2_8MHz_To_192kHz_SlowRolloff(int channels);
};
