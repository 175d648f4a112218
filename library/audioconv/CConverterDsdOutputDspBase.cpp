/*
 * Gives access to the modulator at the end of the chain, with fixed fallback results while none is
 * installed.
 */
#include "library/audioconv/CConverterDsdOutputDspBase.h"

#include "library/audioconv/CDsdUtil.h"

// The qualified call skips any override, so state that a modulator subclass adds is not reset
// here.
void CConverterDsdOutputDspBase::ResetSdm()
{
    if (m_sdm)
        m_sdm->CSdm5thCIFB::Reset();
}

float CConverterDsdOutputDspBase::GetPeakLeveldB(int channel)
{
    return m_sdm ? m_sdm->GetPeakLeveldB(channel) : -200.0f;
}

bool CConverterDsdOutputDspBase::IsClipped()
{
    return m_sdm ? m_sdm->IsClipped() : false;
}

bool CConverterDsdOutputDspBase::EnableSdmDither(bool enable)
{
    return m_sdm ? m_sdm->EnableDither(enable) : false;
}

double CConverterDsdOutputDspBase::GetSdmDelayValue(int stage, int channel)
{
    return m_sdm ? m_sdm->GetDelayValue(stage, channel) : 0.0;
}

int CConverterDsdOutputDspBase::ProcessSdm(float** in, unsigned char** out, std::uint32_t n)
{
    if (!m_sdm)
    {
        // The byte count rounds down: n = 20 fills 2 bytes per channel.
        CDsdUtil::FillSilence(out, n >> 3, static_cast<std::uint16_t>(m_numChannels), 0, false);
        return 0;
    }
    // Also skips overrides, so a subclass's own processing step does not run.
    return m_sdm->CSdm5thCIFB::Process(in, out, static_cast<int>(n));
}
