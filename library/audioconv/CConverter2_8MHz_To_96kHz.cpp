/*
 * Takes 2822400 Hz down to 96000 Hz through two whole-number decimators and a fractional stage.
 */
#include "library/audioconv/CConverter2_8MHz_To_96kHz.h"

#include "library/audioconv/CConverterStageFactory.h"

CConverter2_8MHz_To_96kHz::CConverter2_8MHz_To_96kHz(int channels)
    : CConverterPcmOutput3xStageDspBase(channels)
{
    m_stage1 = CConverterStageFactory::Decimation(GetNumChannels(), 65, 2822400, 192000, 7, 0.0);
    m_stage2 = CConverterStageFactory::Decimation(GetNumChannels(), 65, 403200, 61500, 3, 0.0);
    // Dividing by 7 and then 3 leaves 134400 Hz here, and 5/7 of that is 96000 Hz.
    m_stage3 = CConverterStageFactory::Rational(GetNumChannels(), 673, 67200, 24000, 5, 7,
                                                CConverterStageFactory::kGain2dB);
}
