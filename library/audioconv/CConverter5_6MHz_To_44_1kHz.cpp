/*
 * Divides the rate by 128 in three decimating filter stages.
 */
#include "library/audioconv/CConverter5_6MHz_To_44_1kHz.h"

#include "library/audioconv/CConverterStageFactory.h"

CConverter5_6MHz_To_44_1kHz::CConverter5_6MHz_To_44_1kHz(int channels)
    : CConverterPcmOutput3xStageDspBase(channels)
{
    // The factors 8, 8 and 2 give 705600, 88200 and 44100 Hz in turn.
    m_stage1 = CConverterStageFactory::Decimation(GetNumChannels(), 65, 5644800, 333000, 8, 0.0);
    m_stage2 = CConverterStageFactory::Decimation(GetNumChannels(), 105, 2822400, 158500, 8, 0.0);
    m_stage3 = CConverterStageFactory::Decimation(GetNumChannels(), 193, 88200, 22050, 2,
                                                  CConverterStageFactory::kGain2dB);
}
