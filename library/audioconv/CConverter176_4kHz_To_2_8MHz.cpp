/*
 * Sets up a doubling filter and a modulator that oversamples by 8: 176400 * 2 * 8 = 2822400.
 */
#include "library/audioconv/CConverter176_4kHz_To_2_8MHz.h"

#include "library/audioconv/CConverterStageFactory.h"
#include "library/audioconv/COversamplingSdm.h"

CConverter176_4kHz_To_2_8MHz::CConverter176_4kHz_To_2_8MHz(int channels)
    : CConverterDsdOutput2xStageDspBase(channels)
{
    const int ch = GetNumChannels();
    // The gain has the opposite sign to that of the converters from 1-bit rates.
    m_stage1 =
        CConverterStageFactory::Oversampling(ch, 193, 44100, 22050, 2, -CConverterStageFactory::kGain2dB);
    auto sdm = std::make_unique<COversamplingSdm>(ch);
    // Set through the concrete pointer, which is null after the move below.
    sdm->SetOversamplingRate(8);
    m_sdm = std::move(sdm);
}
