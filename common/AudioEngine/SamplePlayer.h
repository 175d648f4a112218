#pragma once

#include <atomic>
#include <juce_core/juce_core.h>
#include <memory>

#include "common/AudioEngine/AudioPlayerBase.h"
#include "common/AudioEngine/PeakHold.h"

class AudioBuffer;
class SampleData;

/** Plays the sample being edited at 48000 Hz: a buffer that shares the
    sample's frames, between the start and end points or within the
    selection, forwards or reversed, once or looped, upsampled by holding each
    frame. An edit of the sample gives the sample new frames and leaves the
    player's as they were until the next setSampleData.

    The audio thread takes the lock in process; the message thread holds it
    only to swap pointers and copy a few values, never to copy audio. Only
    the message thread replaces or drops the player's buffer, so the last
    reference to a frame block is never let go on the audio thread.
    Position, playing and the peaks are atomics that the screen reads
    without the lock. A stop reached in process is only flagged there;
    deliverEndStop sends its message on the message thread. */
class SamplePlayer : public AudioPlayerBase
{
public:
    SamplePlayer();
    ~SamplePlayer() override;

    /** Takes the sample: a buffer sharing its frames when the audio changed
        (made outside the lock), its parameters in any case. A rate other than
        6000, 12000, 24000 or 48000 Hz empties the player. Message thread. */
    void setSampleData(const SampleData& sample);
    void clearSampleData();

    int getCurrentPosition() const { return m_position.load(); }
    void setCurrentPosition(int position);
    void setPlaySelected(bool playSelected);
    bool isPlaySelected() const;
    void setPlaySelectedRange(int start, int end);

    /** Sends a pending stop first, then plays and sends 21. */
    void start();
    /** Sends a pending stop first, then stops and sends 22. */
    void stop();
    /** Sends 22 for a stop that process reached at the end, if any. Message thread. */
    void deliverEndStop();

    /** True from a device's prepareToStart until releaseDevice: only then
        does anything call process, so only then can a start be heard. */
    bool isDeviceReady() const { return m_deviceReady.load(); }
    /** The device is gone: a play under way stops and sends 22. Message thread. */
    void releaseDevice();

    void prepareToStart(double sampleRate, int blockSize) override;
    void process(float** channels, int numChannels, int numSamples) override;
    bool isPlaying() const override { return m_playing.load(); }

    /** The held peak of output channel 0 or 1 in dB, reset to -60; -60 for any other. */
    float getPeakLevel(int channel);

    /** Bytes of audio copied while the lock was held; a test hook. */
    static std::int64_t getBytesCopiedUnderLock() { return s_bytesCopiedUnderLock.load(); }

    /** The longest time the message thread held the lock, in seconds, since the last reset; a benchmark hook.
     */
    static double getLongestLockHold() { return s_longestLockHold.load(); }
    static void resetLongestLockHold() { s_longestLockHold = 0.0; }

    static bool isPlayableRate(double rate);

private:
    struct Range
    {
        int start = 0;
        int end = 0;
        bool loop = false;
        bool reverse = false;
    };

    /** The message thread's hold of the lock, marked for the copy counter. */
    class MessageThreadLock;

    void stopAtEnd(int position);
    /** A buffer sharing the audio's frames; bytes it copies are counted
        when the message thread holds the lock. */
    std::unique_ptr<AudioBuffer> copyAudio(const AudioBuffer& audio) const;

    std::unique_ptr<AudioBuffer> m_audio; // guarded by m_lock
    int m_audioId = -1;                   // message thread
    Range m_parameters;                   // guarded by m_lock
    std::atomic<int> m_position{0};
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_stoppedAtEnd{false};
    std::atomic<bool> m_deviceReady{false};
    juce::CriticalSection m_lock;
    std::atomic<double> m_sampleRate{48000.0};
    std::atomic<int> m_blockSize{0};
    PeakHold m_peaks[2];
    bool m_playSelected = false; // guarded by m_lock
    int m_selectionStart = 0;    // guarded by m_lock
    int m_selectionEnd = 0;      // guarded by m_lock
    std::atomic<bool> m_lockHeldByMessageThread{false};

    static std::atomic<std::int64_t> s_bytesCopiedUnderLock;
    static std::atomic<double> s_longestLockHold;

    JUCE_DECLARE_NON_COPYABLE(SamplePlayer)
};
