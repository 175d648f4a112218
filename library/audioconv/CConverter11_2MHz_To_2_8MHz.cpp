/*
 * Sets up one decimation and a modulator that turns its multi-bit result back into 1-bit samples.
 */
#include "library/audioconv/CConverter11_2MHz_To_2_8MHz.h"

#include "library/audioconv/CConverterStageFactory.h"
#include "library/audioconv/CDsdFilteredSdm.h"

CConverter11_2MHz_To_2_8MHz::CConverter11_2MHz_To_2_8MHz(int channels)
    : CConverterDsdOutput2xStageDspBase(channels)
{
    const int ch = GetNumChannels();
    // 11289600 / 4 = 2822400, already the output rate.
    m_stage1 = CConverterStageFactory::Decimation(ch, 33, 11289600, 1130000, 4, 0.0, 132.0);
    m_sdm = std::make_unique<CDsdFilteredSdm>(ch);
}
