/*
 * Halves the rate with one decimating filter stage.
 */
#include "library/audioconv/CConverter88_2kHz_To_44_1kHz.h"

#include "library/audioconv/CConverterStageFactory.h"

CConverter88_2kHz_To_44_1kHz::CConverter88_2kHz_To_44_1kHz(int channels)
    : CConverterPcmOutput1xStageDspBase(channels)
{
    // 22050 is half the output rate, the lower of the two.
    m_stage1 = CConverterStageFactory::Decimation(GetNumChannels(), 193, 88200, 22050, 2, 0.0);
}
