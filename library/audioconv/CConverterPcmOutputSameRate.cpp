/*
 * Passes a block straight to CPcmUtil::Copy, after clamping the signed channel count into the
 * 16-bit range.
 */
#include "library/audioconv/CConverterPcmOutputSameRate.h"

#include "library/audioconv/CPcmUtil.h"

#include <algorithm>

std::uint32_t CConverterPcmOutputSameRate::Process(float** in, float** out, std::uint32_t n)
{
    const auto channels = static_cast<std::uint16_t>(std::clamp(m_numChannels, 0, 65535));
    return CPcmUtil::Copy(in, out, n, channels);
}
