/*
 * Raises the rate 32-fold: two filter stages double it and the modulator supplies the rest along
 * with the 1-bit output.
 */
#include "library/audioconv/CConverter88_2kHz_To_2_8MHz.h"

#include "library/audioconv/CConverterStageFactory.h"
#include "library/audioconv/COversamplingSdm.h"

CConverter88_2kHz_To_2_8MHz::CConverter88_2kHz_To_2_8MHz(int channels)
    : CConverterDsdOutput3xStageDspBase(channels)
{
    const int ch = GetNumChannels();
    m_stage1 =
        CConverterStageFactory::Oversampling(ch, 193, 44100, 22050, 2, -CConverterStageFactory::kGain2dB);
    m_stage2 = CConverterStageFactory::Oversampling(ch, 33, 88200, 42000, 2);
    auto sdm = std::make_unique<COversamplingSdm>(ch);
    // 2 x 2 x 8 = 32, and 88200 x 32 = 2822400.
    sdm->SetOversamplingRate(8);
    m_sdm = std::move(sdm);
}
