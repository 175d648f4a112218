#pragma once

#include <atomic>
#include <juce_audio_formats/juce_audio_formats.h>
#include <memory>

#include "common/AudioEngine/AudioPlayerBase.h"

class CRealTimeFsConverterPcmOutput;
class PcmRingBuffer;

/** Plays an audio file picked in the browser: streamed from disk through a
    read-ahead on the engine's background thread and converted from the
    file's rate to the engine's rate.

    process only tries the lock and renders silence while the message thread
    rebuilds the chain. Every buffer it uses is made in setFile or
    prepareToStart, for the largest block the engine may ask for. The end of
    the file is only flagged in process; deliverEndStop sends its message on
    the message thread. */
class PreviewPlayer : public AudioPlayerBase
{
public:
    /** The read-ahead runs on the given thread, which must be running
        before the first setFile and outlive the player. */
    explicit PreviewPlayer(juce::TimeSliceThread& readAheadThread);
    ~PreviewPlayer() override;

    /** Loads the file, or leaves the player without a file when it is no
        WAVE or AIFF file, can't be read or is out of bounds (0 or more than
        8 channels, a rate outside 1000-768000 Hz, frames of other than 8,
        16, 24 or 32 bits). Does nothing before the first prepareToStart. */
    void setFile(const juce::File& file);
    bool hasFile() const;

    /** Sends a pending stop first; then, with a file, plays from the read position and sends 23. */
    void start();
    /** Sends a pending stop first; then stops and sends 24. */
    void stop();
    /** Sends 24 for a stop that process reached at the end of the file, if any. */
    void deliverEndStop();

    /** True from a device's prepareToStart until releaseDevice: only then
        does anything call process, so only then can a start be heard. */
    bool isDeviceReady() const { return m_deviceReady.load(); }
    /** The device is gone: a play under way stops and sends 24. The file
        stays loaded for the next device. Message thread. */
    void releaseDevice();

    /** Waits until the read-ahead holds the next frames of the file (or up
        to its end); false when it did not within the time-out. For callers
        that render faster than a device asks, like offline renders and tests;
        never on the audio thread. */
    bool waitForReadAhead(int frames, int timeoutMs);

    juce::int64 getCurrentPosition() const { return m_position.load(); }
    void setCurrentPosition(juce::int64 position);

    /** The largest count process will be asked for; the engine sets it before prepareToStart. */
    void setMaximumBlockSize(int frames);

    void prepareToStart(double sampleRate, int blockSize) override;
    void process(float** channels, int numChannels, int numSamples) override;
    bool isPlaying() const override { return m_playing.load(); }

    static constexpr int kMaxChannels = 8;
    static constexpr double kMinRate = 1000.0;
    static constexpr double kMaxRate = 768000.0;

private:
    void releaseChain();
    /** Steps 5-7 of a load: the read-ahead, the converter and the ring. False when the rate pair is refused.
     */
    bool buildChain();
    void refill(int n);

    juce::TimeSliceThread& m_thread;
    std::atomic<juce::int64> m_position{0};
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_stoppedAtEnd{false};
    std::atomic<bool> m_deviceReady{false};
    juce::CriticalSection m_lock;
    std::unique_ptr<juce::AudioFormatReader> m_reader;
    std::unique_ptr<juce::AudioFormatReaderSource> m_readerSource;
    std::unique_ptr<juce::BufferingAudioSource> m_bufferingSource;
    std::unique_ptr<CRealTimeFsConverterPcmOutput> m_rateConverter;
    std::unique_ptr<PcmRingBuffer> m_ringBuffer;
    double m_sampleRate = 0.0;
    int m_blockSize = 0;
    int m_maximumBlock = 0;

    juce::AudioBuffer<float> m_readBlock;
    juce::AudioBuffer<float> m_convertedBlock;
    juce::AudioBuffer<float> m_ringOut;
    juce::HeapBlock<float*> m_readPointers;
    juce::HeapBlock<float*> m_convertedPointers;

    JUCE_DECLARE_NON_COPYABLE(PreviewPlayer)
};
