/*
 * Sets up two halvings: 176400 to 88200 to 44100.
 */
#include "library/audioconv/CConverter176_4kHz_To_44_1kHz.h"

#include "library/audioconv/CConverterStageFactory.h"

CConverter176_4kHz_To_44_1kHz::CConverter176_4kHz_To_44_1kHz(int channels)
    : CConverterPcmOutput2xStageDspBase(channels)
{
    m_stage1 = CConverterStageFactory::Decimation(GetNumChannels(), 33, 176400, 42000, 2, 0.0);
    // The cutoff of 22050 is half the output rate; neither stage changes the gain.
    m_stage2 = CConverterStageFactory::Decimation(GetNumChannels(), 193, 88200, 22050, 2, 0.0);
}
