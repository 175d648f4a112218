/*
 * Sets up three decimations with a total factor of 16 * 8 * 2 = 256.
 */
#include "library/audioconv/CConverter11_2MHz_To_44_1kHz.h"

#include "library/audioconv/CConverterStageFactory.h"

CConverter11_2MHz_To_44_1kHz::CConverter11_2MHz_To_44_1kHz(int channels)
    : CConverterPcmOutput3xStageDspBase(channels)
{
    // The rates run 11289600 / 16 = 705600, / 8 = 88200, / 2 = 44100; only the last stage applies
    // gain.
    m_stage1 = CConverterStageFactory::Decimation(GetNumChannels(), 137, 11289600, 285000, 16, 0.0);
    m_stage2 = CConverterStageFactory::Decimation(GetNumChannels(), 105, 2822400, 158500, 8, 0.0);
    m_stage3 = CConverterStageFactory::Decimation(GetNumChannels(), 193, 88200, 22050, 2,
                                                  CConverterStageFactory::kGain2dB);
}
