/*
 * Lowers the rate slightly with one rational filter stage.
 */
#include "library/audioconv/CConverter48kHz_To_44_1kHz.h"

#include "library/audioconv/CConverterStageFactory.h"

CConverter48kHz_To_44_1kHz::CConverter48kHz_To_44_1kHz(int channels)
    : CConverterPcmOutput1xStageDspBase(channels)
{
    // 48000 / 160 = 300, and 300 x 147 = 44100; 22050 is half the output rate.
    m_stage1 = CConverterStageFactory::Rational(GetNumChannels(), 14113, 48000, 22050, 147, 160, 0.0);
}
