#pragma once

class WaveSelectedStatus;
class WaveGraphViewInfo;

/** What the interactive waveform layers tell their owner; every operation
    does nothing unless overridden. */
class WaveGraphListener
{
public:
    virtual void onWaveSelectedStatusChanged(const WaveSelectedStatus&) {}
    virtual void onWaveCurrentPositionChanged(int) {}
    virtual void onWaveRangeChanged(int, int) {}
    virtual void onWaveViewInfoChanged(const WaveGraphViewInfo&) {}

protected:
    ~WaveGraphListener() = default;
};
