/*
 * Sets up one arbitrary-ratio stage as the whole conversion, with the channel count held by the
 * base class.
 */
#include "library/audioconv/CFastConverter44_1kHz_To_48kHz.h"

#include "library/audioconv/CConverterStageFactory.h"

CFastConverter44_1kHz_To_48kHz::CFastConverter44_1kHz_To_48kHz(int channels)
    : CConverterPcmOutput1xStageDspBase(channels)
{
    m_stage1 = CConverterStageFactory::Arbitrary(GetNumChannels(), 384, 44100, 48000.0f, 22000, 16, 85.0);
}
