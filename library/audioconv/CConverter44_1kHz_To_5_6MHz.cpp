/*
 * Raises the rate 128-fold in two filter stages and a modulator that emits the 1-bit stream.
 */
#include "library/audioconv/CConverter44_1kHz_To_5_6MHz.h"

#include "library/audioconv/CConverterStageFactory.h"
#include "library/audioconv/COversamplingSdm.h"

CConverter44_1kHz_To_5_6MHz::CConverter44_1kHz_To_5_6MHz(int channels)
    : CConverterDsdOutput3xStageDspBase(channels)
{
    const int ch = GetNumChannels();
    m_stage1 =
        CConverterStageFactory::Oversampling(ch, 193, 44100, 22050, 2, -CConverterStageFactory::kGain2dB);
    m_stage2 = CConverterStageFactory::Oversampling(ch, 105, 352800, 158500, 8);
    auto sdm = std::make_unique<COversamplingSdm>(ch);
    // Completes 2 x 8 x 8 = 128; it is set while the concrete type is at hand, before ownership
    // moves to the base pointer.
    sdm->SetOversamplingRate(8);
    m_sdm = std::move(sdm);
}
