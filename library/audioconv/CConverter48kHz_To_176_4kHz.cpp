/*
 * Converts in a single rational filter stage, with no intermediate buffer.
 */
#include "library/audioconv/CConverter48kHz_To_176_4kHz.h"

#include "library/audioconv/CConverterStageFactory.h"

CConverter48kHz_To_176_4kHz::CConverter48kHz_To_176_4kHz(int channels)
    : CConverterPcmOutput1xStageDspBase(channels)
{
    // 48000 / 40 = 1200, and 1200 x 147 = 176400.
    m_stage1 = CConverterStageFactory::Rational(GetNumChannels(), 14113, 48000, 24000, 147, 40, 0.0);
}
