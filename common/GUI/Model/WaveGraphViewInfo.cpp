/*
 * Maps columns to samples and back: positions use the start sample and the scale, widths the scale
 * alone.
 */
#include "common/GUI/Model/WaveGraphViewInfo.h"

#include <cstdint>
#include <limits>

namespace
{
int saturate(int64_t value)
{
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}
} // namespace

void WaveGraphViewInfo::setScale(int scale)
{
    // Keeping the scale at 1 or more protects the divisions below from a zero divisor.
    if (scale > 0)
        m_scale = scale;
}

int WaveGraphViewInfo::toSampleIndexFromPosition(int x) const
{
    return saturate(static_cast<int64_t>(x) * m_scale + m_startSample);
}

int WaveGraphViewInfo::toPositionFromSampleIndex(int index) const
{
    // Division truncates towards zero: with start 100 and scale 10, samples 95 and 105 both give
    // column 0.
    return saturate((static_cast<int64_t>(index) - m_startSample) / m_scale);
}

int WaveGraphViewInfo::convertWidthFromNumSamples(int numSamples) const
{
    // Dividing by at least 1 cannot leave the int range, so nothing is saturated.
    return numSamples / m_scale;
}

int WaveGraphViewInfo::convertNumSamplesFromWidth(int width) const
{
    return saturate(static_cast<int64_t>(width) * m_scale);
}

bool WaveGraphViewInfo::operator!=(const WaveGraphViewInfo& other) const
{
    return m_startSample != other.m_startSample || m_scale != other.m_scale;
}
