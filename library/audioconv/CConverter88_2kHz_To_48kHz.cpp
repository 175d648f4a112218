/*
 * Converts downward in one rational filter stage.
 */
#include "library/audioconv/CConverter88_2kHz_To_48kHz.h"

#include "library/audioconv/CConverterStageFactory.h"

CConverter88_2kHz_To_48kHz::CConverter88_2kHz_To_48kHz(int channels)
    : CConverterPcmOutput1xStageDspBase(channels)
{
    // 88200 / 147 = 600, and 600 x 80 = 48000.
    m_stage1 = CConverterStageFactory::Rational(GetNumChannels(), 15361, 88200, 24000, 80, 147, 0.0);
}
