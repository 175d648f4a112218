/*
 * Sets up three decimations with a total factor of 8 * 2 * 2 = 32.
 */
#include "library/audioconv/CConverter2_8MHz_To_88_2kHz.h"

#include "library/audioconv/CConverterStageFactory.h"

CConverter2_8MHz_To_88_2kHz::CConverter2_8MHz_To_88_2kHz(int channels)
    : CConverterPcmOutput3xStageDspBase(channels)
{
    // The rates run 2822400 / 8 = 352800, / 2 = 176400, / 2 = 88200; only the last stage applies
    // gain.
    m_stage1 = CConverterStageFactory::Decimation(GetNumChannels(), 81, 2822400, 167000, 8, 0.0);
    m_stage2 = CConverterStageFactory::Decimation(GetNumChannels(), 33, 176400, 42000, 2, 0.0);
    m_stage3 = CConverterStageFactory::Decimation(GetNumChannels(), 193, 88200, 22050, 2,
                                                  CConverterStageFactory::kGain2dB);
}
