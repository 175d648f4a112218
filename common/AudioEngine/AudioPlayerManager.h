#pragma once

class AudioEngine;

/** The one entry to playback: the current sample and its player, and the
    preview of browser files. */
class AudioPlayerManager
{
public:
    AudioPlayerManager() = default;
    virtual ~AudioPlayerManager() = default;

    AudioEngine* getAudioEngine() const { return nullptr; }

    bool isSamplePlaying() const { return false; }
    void playSample() {}
    void rewindSample() {}
    void stopSample() {}
    void stopPreview() {}
    void sampleChanged(int) {}
    void sampleParameterChanged(int) {}
    void setCurrentSampleNumber(int) {}
    void setPlaySelection(bool playSelection) { m_playSelection = playSelection; }
    bool isPlaySelection() const { return m_playSelection; }
    void waveSelectedRangeChanged() {}

private:
    bool m_playSelection = false;
};
