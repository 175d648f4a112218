/*
 * Sets up two whole-number decimations and a fractional last stage, which takes up the part of the
 * ratio that is not whole.
 */
#include "library/audioconv/CConverter2_8MHz_To_48kHz.h"

#include "library/audioconv/CConverterStageFactory.h"

CConverter2_8MHz_To_48kHz::CConverter2_8MHz_To_48kHz(int channels)
    : CConverterPcmOutput3xStageDspBase(channels)
{
    // 2822400 / 7 = 403200, / 6 = 67200, then * 5 / 7 = 48000.
    m_stage1 = CConverterStageFactory::Decimation(GetNumChannels(), 57, 2822400, 182500, 7, 0.0);
    m_stage2 = CConverterStageFactory::Decimation(GetNumChannels(), 137, 403200, 31500, 6, 0.0);
    m_stage3 = CConverterStageFactory::Rational(GetNumChannels(), 673, 67200, 24000, 5, 7,
                                                CConverterStageFactory::kGain2dB);
}
