/*
 * Sets up a filter at the input rate, a doubling to 2822400 * 2 = 5644800, and a modulator.
 */
#include "library/audioconv/CConverter2_8MHz_To_5_6MHz.h"

#include "library/audioconv/CConverterStageFactory.h"
#include "library/audioconv/CDsdFilter.h"
#include "library/audioconv/CSdm5thCIFB.h"

CConverter2_8MHz_To_5_6MHz::CConverter2_8MHz_To_5_6MHz(int channels)
    : CConverterDsdOutput3xStageDspBase(channels)
{
    const int ch = GetNumChannels();
    m_stage1 = std::make_unique<CDsdFilter>(ch);
    m_stage2 = CConverterStageFactory::Oversampling(ch, 17, 2822400, 650000, 2, 0.0, 60.0);
    // Filtering leaves multi-bit values, so the modulator has to come last to make them 1-bit
    // again.
    m_sdm = std::make_unique<CSdm5thCIFB>(ch);
}
