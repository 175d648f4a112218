/*
 * Keeps the base's first stage and gives the second new coefficients with a cutoff of 44000
 * instead of 96000.
 */
#include "library/audioconv/CConverter2_8MHz_To_192kHz_FastRolloff.h"

#include "library/audioconv/CConverterStageFactory.h"

CConverter2_8MHz_To_192kHz_FastRolloff::CConverter2_8MHz_To_192kHz_FastRolloff(int channels)
    : CConverter2_8MHz_To_192kHz(channels)
{
    // The unchecked cast needs a CFsConverter in m_stage2.
    auto* stage = static_cast<CFsConverter*>(m_stage2.get());
    stage->SetSideLobeAttenuation(138.0);
    stage->SetFilterCoeffs(1281, 403200, 44000, 10, 21, CConverterStageFactory::kGain2dB);
}
