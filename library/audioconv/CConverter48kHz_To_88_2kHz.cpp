/*
 * Uses one rational filter stage for the full conversion.
 */
#include "library/audioconv/CConverter48kHz_To_88_2kHz.h"

#include "library/audioconv/CConverterStageFactory.h"

CConverter48kHz_To_88_2kHz::CConverter48kHz_To_88_2kHz(int channels)
    : CConverterPcmOutput1xStageDspBase(channels)
{
    // 48000 / 80 = 600, and 600 x 147 = 88200.
    m_stage1 = CConverterStageFactory::Rational(GetNumChannels(), 14113, 48000, 24000, 147, 80, 0.0);
}
