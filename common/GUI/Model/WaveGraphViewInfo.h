#pragma once

/** Which part of a sample the waveform shows: the sample at pixel column 0 and
    the number of samples per column. Pixel and sample arithmetic is done in
    64 bits and saturated to int, so the largest zoom cannot overflow. */
class WaveGraphViewInfo
{
public:
    WaveGraphViewInfo() = default;
    WaveGraphViewInfo(const WaveGraphViewInfo&) = default;
    WaveGraphViewInfo& operator=(const WaveGraphViewInfo&) = default;
    virtual ~WaveGraphViewInfo() = default;

    void setStartSample(int startSample) { m_startSample = startSample; }
    int getStartSample() const { return m_startSample; }

    /** Stores the scale only when it is at least 1. */
    void setScale(int scale);
    int getScale() const { return m_scale; }

    int toSampleIndexFromPosition(int x) const;
    int toPositionFromSampleIndex(int index) const;
    int convertWidthFromNumSamples(int numSamples) const;
    int convertNumSamplesFromWidth(int width) const;

    bool operator!=(const WaveGraphViewInfo& other) const;

private:
    int m_startSample = 0;
    int m_scale = 1;
};
