/*
 * Sets up three decimations with a total factor of 8 * 4 * 2 = 64.
 */
#include "library/audioconv/CConverter2_8MHz_To_44_1kHz.h"

#include "library/audioconv/CConverterStageFactory.h"

CConverter2_8MHz_To_44_1kHz::CConverter2_8MHz_To_44_1kHz(int channels)
    : CConverterPcmOutput3xStageDspBase(channels)
{
    // The rates run 2822400 / 8 = 352800, / 4 = 88200, / 2 = 44100; only the last stage applies
    // gain.
    m_stage1 = CConverterStageFactory::Decimation(GetNumChannels(), 73, 2822400, 168000, 8, 0.0);
    m_stage2 = CConverterStageFactory::Decimation(GetNumChannels(), 57, 352800, 41000, 4, 0.0);
    m_stage3 = CConverterStageFactory::Decimation(GetNumChannels(), 193, 88200, 22050, 2,
                                                  CConverterStageFactory::kGain2dB);
}
