/*
 * Sets up a halving followed by a fractional stage.
 */
#include "library/audioconv/CConverter192kHz_To_44_1kHz.h"

#include "library/audioconv/CConverterStageFactory.h"

CConverter192kHz_To_44_1kHz::CConverter192kHz_To_44_1kHz(int channels)
    : CConverterPcmOutput2xStageDspBase(channels)
{
    m_stage1 = CConverterStageFactory::Decimation(GetNumChannels(), 33, 192000, 48000, 2, 0.0);
    // 96000 * 147 / 320 = 44100; halving first lets this stage run on half as many input samples.
    m_stage2 = CConverterStageFactory::Rational(GetNumChannels(), 56449, 96000, 22050, 147, 320, 0.0);
}
