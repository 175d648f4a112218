/*
 * Halves the sample rate in three successive filter stages.
 */
#include "library/audioconv/CConverter352_8kHz_To_44_1kHz.h"

#include "library/audioconv/CConverterStageFactory.h"

CConverter352_8kHz_To_44_1kHz::CConverter352_8kHz_To_44_1kHz(int channels)
    : CConverterPcmOutput3xStageDspBase(channels)
{
    // Stages take the channel count from the base, which has clamped it, and not the raw argument.
    m_stage1 = CConverterStageFactory::Decimation(GetNumChannels(), 33, 352800, 84000, 2, 0.0);
    m_stage2 = CConverterStageFactory::Decimation(GetNumChannels(), 33, 176400, 42000, 2, 0.0);
    m_stage3 = CConverterStageFactory::Decimation(GetNumChannels(), 193, 88200, 22050, 2, 0.0);
}
