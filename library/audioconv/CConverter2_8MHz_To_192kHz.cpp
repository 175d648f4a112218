/*
 * Sets up a decimation and a fractional stage: 2822400 / 7 = 403200, then * 10 / 21 = 192000.
 */
#include "library/audioconv/CConverter2_8MHz_To_192kHz.h"

#include "library/audioconv/CConverterStageFactory.h"

CConverter2_8MHz_To_192kHz::CConverter2_8MHz_To_192kHz(int channels)
    : CConverterPcmOutput2xStageDspBase(channels)
{
    m_stage1 = CConverterStageFactory::Decimation(GetNumChannels(), 77, 2822400, 162000, 7, 0.0);
    // The cutoff of 96000 is half the output rate.
    m_stage2 = CConverterStageFactory::Rational(GetNumChannels(), 8065, 403200, 96000, 10, 21,
                                                CConverterStageFactory::kGain2dB);
}
