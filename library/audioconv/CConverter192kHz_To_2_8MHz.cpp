/*
 * Sets up a fractional stage and an oversampling modulator.
 */
#include "library/audioconv/CConverter192kHz_To_2_8MHz.h"

#include "library/audioconv/CConverterStageFactory.h"
#include "library/audioconv/COversamplingSdm.h"

CConverter192kHz_To_2_8MHz::CConverter192kHz_To_2_8MHz(int channels)
    : CConverterDsdOutput2xStageDspBase(channels)
{
    const int ch = GetNumChannels();
    // 192000 * 21 / 10 = 403200, which the modulator's factor of 7 brings to 2822400. A change to
    // one factor needs a matching change to the other.
    m_stage1 =
        CConverterStageFactory::Rational(ch, 8065, 192000, 96000, 21, 10, -CConverterStageFactory::kGain2dB);
    auto sdm = std::make_unique<COversamplingSdm>(ch);
    sdm->SetOversamplingRate(7);
    m_sdm = std::move(sdm);
}
