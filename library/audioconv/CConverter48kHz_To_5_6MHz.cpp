/*
 * Reaches 5644800 Hz through a fractional filter stage, an oversampling stage and a modulator with
 * 1-bit output.
 */
#include "library/audioconv/CConverter48kHz_To_5_6MHz.h"

#include "library/audioconv/CConverterStageFactory.h"
#include "library/audioconv/COversamplingSdm.h"

CConverter48kHz_To_5_6MHz::CConverter48kHz_To_5_6MHz(int channels)
    : CConverterDsdOutput3xStageDspBase(channels)
{
    const int ch = GetNumChannels();
    // 48000 x 7 / 5 = 67200 Hz, from which whole factors finish the job: 67200 x 12 x 7 = 5644800.
    m_stage1 =
        CConverterStageFactory::Rational(ch, 673, 48000, 24000, 7, 5, -CConverterStageFactory::kGain2dB);
    m_stage2 = CConverterStageFactory::Oversampling(ch, 273, 67200, 30000, 12);
    auto sdm = std::make_unique<COversamplingSdm>(ch);
    sdm->SetOversamplingRate(7);
    m_sdm = std::move(sdm);
}
