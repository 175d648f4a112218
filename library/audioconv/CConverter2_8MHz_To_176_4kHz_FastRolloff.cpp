/*
 * Keeps the base's first stage and gives the second new coefficients, still decimating by 2.
 */
#include "library/audioconv/CConverter2_8MHz_To_176_4kHz_FastRolloff.h"

#include "library/audioconv/CConverterStageFactory.h"

CConverter2_8MHz_To_176_4kHz_FastRolloff::CConverter2_8MHz_To_176_4kHz_FastRolloff(int channels)
    : CConverter2_8MHz_To_176_4kHz(channels)
{
    // The cast is unchecked, so the base must keep a CDecimationFilter in m_stage2.
    auto* stage = static_cast<CDecimationFilter*>(m_stage2.get());
    stage->SetSideLobeAttenuation(138.0);
    stage->SetFilterCoeffs(129, 352800, 44000, 2, CConverterStageFactory::kGain2dB);
}
