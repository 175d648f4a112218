/*
 * Sets up two whole-number decimations and a fractional last stage, because 11289600 / 48000 is
 * not a whole number.
 */
#include "library/audioconv/CConverter11_2MHz_To_48kHz.h"

#include "library/audioconv/CConverterStageFactory.h"

CConverter11_2MHz_To_48kHz::CConverter11_2MHz_To_48kHz(int channels)
    : CConverterPcmOutput3xStageDspBase(channels)
{
    // 11289600 / 14 = 806400, / 12 = 67200, then * 5 / 7 = 48000.
    m_stage1 = CConverterStageFactory::Decimation(GetNumChannels(), 113, 11289600, 344000, 14, 0.0);
    m_stage2 = CConverterStageFactory::Decimation(GetNumChannels(), 273, 806400, 30000, 12, 0.0);
    m_stage3 = CConverterStageFactory::Rational(GetNumChannels(), 673, 67200, 24000, 5, 7,
                                                CConverterStageFactory::kGain2dB);
}
