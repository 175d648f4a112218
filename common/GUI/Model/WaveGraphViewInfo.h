#pragma once

#include <cstdint>
#include <limits>

/** The waveform view: the sample at pixel column 0 and the samples per column.
    Pixel and sample arithmetic is done in 64 bits and saturated to int. */
class WaveGraphViewInfo
{
public:
    virtual ~WaveGraphViewInfo() = default;

    void setStartSample(int startSample) { m_startSample = startSample; }
    int getStartSample() const { return m_startSample; }
    /** Stores the scale only when it is at least 1. */
    void setScale(int scale)
    {
        if (scale > 0)
            m_scale = scale;
    }
    int getScale() const { return m_scale; }

    int toSampleIndexFromPosition(int x) const
    {
        return saturate(static_cast<std::int64_t>(x) * m_scale + m_startSample);
    }
    int toPositionFromSampleIndex(int index) const
    {
        return saturate((static_cast<std::int64_t>(index) - m_startSample) / m_scale);
    }
    int convertWidthFromNumSamples(int numSamples) const { return numSamples / m_scale; }
    int convertNumSamplesFromWidth(int width) const
    {
        return saturate(static_cast<std::int64_t>(width) * m_scale);
    }

    bool operator!=(const WaveGraphViewInfo& other) const
    {
        return m_startSample != other.m_startSample || m_scale != other.m_scale;
    }

private:
    static int saturate(std::int64_t v)
    {
        if (v > std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
        if (v < std::numeric_limits<int>::min())
            return std::numeric_limits<int>::min();
        return static_cast<int>(v);
    }

    int m_startSample = 0;
    int m_scale = 128;
};
