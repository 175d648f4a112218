#pragma once

/** The waveform view: its scale in samples per pixel. */
class WaveGraphViewInfo
{
public:
    void setScale(int scale) { m_scale = scale; }
    int getScale() const { return m_scale; }

private:
    int m_scale = 128;
};
