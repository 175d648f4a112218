/*
 * Doubles the sample rate twice, through two chained filter stages.
 */
#include "library/audioconv/CConverter44_1kHz_To_176_4kHz.h"

#include "library/audioconv/CConverterStageFactory.h"

CConverter44_1kHz_To_176_4kHz::CConverter44_1kHz_To_176_4kHz(int channels)
    : CConverterPcmOutput2xStageDspBase(channels)
{
    m_stage1 = CConverterStageFactory::Oversampling(GetNumChannels(), 193, 44100, 22050, 2, 0.0);
    // Runs on the first stage's 88200 Hz output and yields 176400 Hz.
    m_stage2 = CConverterStageFactory::Oversampling(GetNumChannels(), 33, 88200, 42000, 2, 0.0);
}
