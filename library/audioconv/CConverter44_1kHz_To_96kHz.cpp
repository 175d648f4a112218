/*
 * Performs the entire conversion in one rational filter stage.
 */
#include "library/audioconv/CConverter44_1kHz_To_96kHz.h"

#include "library/audioconv/CConverterStageFactory.h"

CConverter44_1kHz_To_96kHz::CConverter44_1kHz_To_96kHz(int channels)
    : CConverterPcmOutput1xStageDspBase(channels)
{
    // 44100 / 147 = 300, and 300 x 320 = 96000.
    m_stage1 = CConverterStageFactory::Rational(GetNumChannels(), 30721, 44100, 22050, 320, 147, 0.0);
}
