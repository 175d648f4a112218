/*
 * Does the whole conversion in one rational filter stage.
 */
#include "library/audioconv/CConverter96kHz_To_44_1kHz.h"

#include "library/audioconv/CConverterStageFactory.h"

CConverter96kHz_To_44_1kHz::CConverter96kHz_To_44_1kHz(int channels)
    : CConverterPcmOutput1xStageDspBase(channels)
{
    // 96000 / 320 = 300, and 300 x 147 = 44100.
    m_stage1 = CConverterStageFactory::Rational(GetNumChannels(), 56449, 96000, 22050, 147, 320, 0.0);
}
