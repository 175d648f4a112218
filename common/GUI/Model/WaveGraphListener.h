#pragma once

class WaveSelectedStatus;
class WaveGraphViewInfo;

/** What the interactive waveform components tell their owners: a changed
    selection, a clicked play position, a dragged start or end marker and a
    view scrolled while dragging past an edge. Every operation does nothing
    unless overridden. */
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
