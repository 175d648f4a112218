// Converts 2822400 Hz (1-bit rate, as floats) to 176400 Hz with a shorter, fast-rolloff second stage.
#pragma once

#include "library/audioconv/CConverter2_8MHz_To_176_4kHz.h"

class CConverter2_8MHz_To_176_4kHz_FastRolloff : public CConverter2_8MHz_To_176_4kHz
{
public:
    explicit CConverter2_8MHz_To_176_4kHz_FastRolloff(int channels);
};
