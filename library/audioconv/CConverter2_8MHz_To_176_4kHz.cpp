/*
 * Sets up two decimations: 2822400 / 8 = 352800, then / 2 = 176400.
 */
#include "library/audioconv/CConverter2_8MHz_To_176_4kHz.h"

#include "library/audioconv/CConverterStageFactory.h"

CConverter2_8MHz_To_176_4kHz::CConverter2_8MHz_To_176_4kHz(int channels)
    : CConverterPcmOutput2xStageDspBase(channels)
{
    m_stage1 = CConverterStageFactory::Decimation(GetNumChannels(), 105, 2822400, 158500, 8, 0.0);
    // The cutoff is a quarter of the rate given; a quarter of the 352800 Hz stream is 88200 Hz,
    // half the output rate.
    m_stage2 = CConverterStageFactory::Decimation(GetNumChannels(), 193, 88200, 22050, 2,
                                                  CConverterStageFactory::kGain2dB);
}
