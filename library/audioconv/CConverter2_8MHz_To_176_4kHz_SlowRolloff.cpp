/*
 * Keeps the base's first stage and gives the second new coefficients with a cutoff of 54500.
 */
#include "library/audioconv/CConverter2_8MHz_To_176_4kHz_SlowRolloff.h"

#include "library/audioconv/CConverterStageFactory.h"

CConverter2_8MHz_To_176_4kHz_SlowRolloff::CConverter2_8MHz_To_176_4kHz_SlowRolloff(int channels)
    : CConverter2_8MHz_To_176_4kHz(channels)
{
    // The cast is unchecked and relies on the base's choice of a decimation stage.
    auto* stage = static_cast<CDecimationFilter*>(m_stage2.get());
    stage->SetSideLobeAttenuation(138.0);
    stage->SetFilterCoeffs(49, 352800, 54500, 2, CConverterStageFactory::kGain2dB);
}
