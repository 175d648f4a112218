/*
 * Passes each call straight to one filtered modulator, with no filter stage, buffer or chunking in
 * between.
 */
#include "library/audioconv/CConverterDsdOutputSameRate.h"

#include "library/audioconv/CDsdFilteredSdm.h"

#include <algorithm>

CConverterDsdOutputSameRate::CConverterDsdOutputSameRate(int channels)
    : CConverterDsdOutputDspBase(std::clamp(channels, 1, 2))
{
    // Built after the base has clamped the count, so it gets 1 or 2 channels.
    m_sdm = std::make_unique<CDsdFilteredSdm>(GetNumChannels());
}

std::uint32_t CConverterDsdOutputSameRate::Process(float** in, unsigned char** out, std::uint32_t n)
{
    return static_cast<std::uint32_t>(m_sdm->Process(in, out, static_cast<int>(n)));
}
