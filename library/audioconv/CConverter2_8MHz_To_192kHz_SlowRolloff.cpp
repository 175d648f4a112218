/*
 * Keeps the base's first stage and gives the second new coefficients with a cutoff of 55000.
 */
#include "library/audioconv/CConverter2_8MHz_To_192kHz_SlowRolloff.h"

#include "library/audioconv/CConverterStageFactory.h"

CConverter2_8MHz_To_192kHz_SlowRolloff::CConverter2_8MHz_To_192kHz_SlowRolloff(int channels)
    : CConverter2_8MHz_To_192kHz(channels)
{
    auto* stage = static_cast<CFsConverter*>(m_stage2.get());
    stage->SetSideLobeAttenuation(138.0);
    // The ratio must stay 10 / 21, or the output would leave 192000 Hz.
    stage->SetFilterCoeffs(411, 403200, 55000, 10, 21, CConverterStageFactory::kGain2dB);
}
