/*
 * Halves the rate in one filter stage and modulates the result back to 1 bit.
 */
#include "library/audioconv/CConverter5_6MHz_To_2_8MHz.h"

#include "library/audioconv/CConverterStageFactory.h"
#include "library/audioconv/CDsdFilteredSdm.h"

CConverter5_6MHz_To_2_8MHz::CConverter5_6MHz_To_2_8MHz(int channels)
    : CConverterDsdOutput2xStageDspBase(channels)
{
    const int ch = GetNumChannels();
    m_stage1 = CConverterStageFactory::Decimation(ch, 17, 5644800, 1130000, 2, 0.0, 132.0);
    // Works at the rate it is given, so the stage's 2:1 is the whole ratio.
    m_sdm = std::make_unique<CDsdFilteredSdm>(ch);
}
