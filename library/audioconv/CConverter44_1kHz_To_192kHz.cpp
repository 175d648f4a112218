/*
 * Raises the rate by a fractional filter stage followed by a doubling one.
 */
#include "library/audioconv/CConverter44_1kHz_To_192kHz.h"

#include "library/audioconv/CConverterStageFactory.h"

CConverter44_1kHz_To_192kHz::CConverter44_1kHz_To_192kHz(int channels)
    : CConverterPcmOutput2xStageDspBase(channels)
{
    // 44100 / 147 = 300, and 300 x 320 = 96000, half the final rate.
    m_stage1 = CConverterStageFactory::Rational(GetNumChannels(), 30721, 44100, 22050, 320, 147, 0.0);
    m_stage2 = CConverterStageFactory::Oversampling(GetNumChannels(), 33, 96000, 48000, 2, 0.0);
}
