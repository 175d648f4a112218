/*
 * Sets up a single fractional stage: 176400 * 40 / 147 = 48000, with its cutoff at half the output
 * rate.
 */
#include "library/audioconv/CConverter176_4kHz_To_48kHz.h"

#include "library/audioconv/CConverterStageFactory.h"

CConverter176_4kHz_To_48kHz::CConverter176_4kHz_To_48kHz(int channels)
    : CConverterPcmOutput1xStageDspBase(channels)
{
    m_stage1 = CConverterStageFactory::Rational(GetNumChannels(), 15361, 176400, 24000, 40, 147, 0.0);
}
