/*
 * Installs one oversampling filter stage as the whole converter.
 */
#include "library/audioconv/CConverter44_1kHz_To_88_2kHz.h"

#include "library/audioconv/CConverterStageFactory.h"

CConverter44_1kHz_To_88_2kHz::CConverter44_1kHz_To_88_2kHz(int channels)
    : CConverterPcmOutput1xStageDspBase(channels)
{
    // 22050 is half the input rate, the lower of the two.
    m_stage1 = CConverterStageFactory::Oversampling(GetNumChannels(), 193, 44100, 22050, 2, 0.0);
}
