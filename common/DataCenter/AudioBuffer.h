#pragma once

#include <cstdint>
#include <memory>

#include <juce_audio_basics/juce_audio_basics.h>

/** Float, non-interleaved audio (full scale -1 to +1) with a sample rate and a
    change id.

    The last frame is a guard frame: the public frames, over which start and
    end points range, are the frames minus one. Every change of the content
    takes a new id from AudioBufferIdManager, so views, players and copies can
    tell by the id whether a buffer changed; a copy keeps its source's id.
    Whoever writes through getWritePointer() calls modified() afterwards.

    The frames live in a block that copies share: copying a buffer copies no
    audio. The first change of a buffer whose block is shared
    (getWritePointer, setSize, clearing) gives it a block of its own, a copy
    only where the content is kept, so an edit of one buffer never shows in
    another; a buffer that holds its block alone is written in place. A write
    pointer is therefore good only until the buffer is next copied. A block
    is released with its last buffer, so whoever hands a buffer to a thread
    that must not free memory keeps the releasing on a thread that may. */
class AudioBuffer
{
public:
    /** Stereo, no frames, 48000 Hz. */
    AudioBuffer();
    /** A copy of numFrames frames of the given channels (counted as copied). */
    AudioBuffer(const float* const* channels, int numChannels, int numFrames, double sampleRate);
    /** Shares the other's frames; copies nothing. */
    AudioBuffer(const AudioBuffer& other);
    AudioBuffer& operator=(const AudioBuffer& other);
    virtual ~AudioBuffer();

    /** Takes the other's channels, frames, rate, samples and id, sharing its
        frames. */
    void assign(const AudioBuffer& other);
    /** Exchanges channels, frames, rate, samples and ids, copying nothing. */
    void swapAudio(AudioBuffer& other) noexcept;

    int getNumSamples() const { return m_frames->getNumSamples(); }
    int getNumPublicSamples() const { return juce::jmax(0, getNumSamples() - 1); }
    int getNumChannels() const { return m_frames->getNumChannels(); }
    double getSampleRate() const { return m_sampleRate; }
    int getId() const { return m_id; }

    /** That channel's samples from frame on; null when there is no such
        channel or frame. */
    const float* getReadPointer(int channel, int frame = 0) const;
    /** As getReadPointer, after giving this buffer a block of its own when
        it shares one. */
    float* getWritePointer(int channel, int frame = 0);

    /** True when another buffer holds the same frame block. */
    bool isSharingFrames() const { return m_frames.use_count() > 1; }
    /** True when both buffers hold the same frame block. */
    bool sharesFramesWith(const AudioBuffer& other) const { return m_frames == other.m_frames; }

    /** Resizes and sets the rate; new id. Frames that the old content does
        not cover are always zero. */
    void setSize(int numChannels, int numFrames, double sampleRate, bool keepExistingContent = false,
                 bool clearExtraSpace = true);

    /** Takes a new id after the samples were changed in place. */
    void modified();
    /** Zeroes every sample; new id. */
    void clearAudioBuffer();

    static int getNextId();

    /** The number of audio bytes copied into buffers so far, by every road
        that copies samples: construction from channels and the first write
        to shared frames, which copies them. Tests and benchmarks read it to
        show that an operation copies no audio. */
    static std::uint64_t getCopiedAudioBytes();

protected:
    void setId(int id) { m_id = id; }

private:
    using Frames = juce::AudioBuffer<float>;

    /** Gives this buffer a block of its own, a copy of the shared one. */
    void unshare();
    void zeroAll();

    std::shared_ptr<Frames> m_frames;
    double m_sampleRate = 48000.0;
    int m_id = 0;
};
