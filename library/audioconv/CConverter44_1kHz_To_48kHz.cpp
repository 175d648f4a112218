/*
 * Builds one rational filter stage that does the whole conversion.
 */
#include "library/audioconv/CConverter44_1kHz_To_48kHz.h"

#include "library/audioconv/CConverterStageFactory.h"

CConverter44_1kHz_To_48kHz::CConverter44_1kHz_To_48kHz(int channels)
    : CConverterPcmOutput1xStageDspBase(channels)
{
    // 44100 / 147 = 300, and 300 x 160 = 48000.
    m_stage1 = CConverterStageFactory::Rational(GetNumChannels(), 15361, 44100, 22050, 160, 147, 0.0);
}
