/*
 * Raises the rate by a fractional filter stage, then by whole factors in an oversampling stage and
 * a 1-bit modulator.
 */
#include "library/audioconv/CConverter96kHz_To_2_8MHz.h"

#include "library/audioconv/CConverterStageFactory.h"
#include "library/audioconv/COversamplingSdm.h"

CConverter96kHz_To_2_8MHz::CConverter96kHz_To_2_8MHz(int channels)
    : CConverterDsdOutput3xStageDspBase(channels)
{
    const int ch = GetNumChannels();
    // 96000 x 7 / 5 = 134400 Hz, and 134400 x 3 x 7 = 2822400 Hz.
    m_stage1 =
        CConverterStageFactory::Rational(ch, 673, 48000, 24000, 7, 5, -CConverterStageFactory::kGain2dB);
    m_stage2 = CConverterStageFactory::Oversampling(ch, 65, 134400, 61500, 3);
    auto sdm = std::make_unique<COversamplingSdm>(ch);
    sdm->SetOversamplingRate(7);
    m_sdm = std::move(sdm);
}
