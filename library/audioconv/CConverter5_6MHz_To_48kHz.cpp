/*
 * Decimates twice by whole factors, then resamples by a fraction to land on 48000 Hz.
 */
#include "library/audioconv/CConverter5_6MHz_To_48kHz.h"

#include "library/audioconv/CConverterStageFactory.h"

CConverter5_6MHz_To_48kHz::CConverter5_6MHz_To_48kHz(int channels)
    : CConverterPcmOutput3xStageDspBase(channels)
{
    m_stage1 = CConverterStageFactory::Decimation(GetNumChannels(), 57, 5644800, 388000, 7, 0.0);
    m_stage2 = CConverterStageFactory::Decimation(GetNumChannels(), 273, 806400, 30000, 12, 0.0);
    // 5644800 / (7 x 12) = 67200 Hz arrives here, and 5/7 of it is 48000 Hz.
    m_stage3 = CConverterStageFactory::Rational(GetNumChannels(), 673, 67200, 24000, 5, 7,
                                                CConverterStageFactory::kGain2dB);
}
