#pragma once

#include <cstdint>

#include <juce_audio_basics/juce_audio_basics.h>

/** Float, non-interleaved audio (full scale -1 to +1) with a sample rate and a
    change id.

    The last frame is a guard frame: the public frames, over which start and
    end points range, are the frames minus one. Every change of the content
    takes a new id from AudioBufferIdManager, so views, players and copies can
    tell by the id whether a buffer changed; a copy keeps its source's id.
    Whoever writes through getWritePointer() calls modified() afterwards. */
class AudioBuffer
{
public:
    /** Stereo, no frames, 48000 Hz. */
    AudioBuffer();
    /** A copy of numFrames frames of the given channels. */
    AudioBuffer(const float* const* channels, int numChannels, int numFrames, double sampleRate);
    AudioBuffer(const AudioBuffer& other);
    AudioBuffer& operator=(const AudioBuffer& other);
    virtual ~AudioBuffer();

    /** Takes the other's channels, frames, rate, samples and id. */
    void assign(const AudioBuffer& other);
    /** Exchanges channels, frames, rate, samples and ids, copying nothing. */
    void swapAudio(AudioBuffer& other) noexcept;

    int getNumSamples() const { return m_samples.getNumSamples(); }
    int getNumPublicSamples() const { return juce::jmax(0, getNumSamples() - 1); }
    int getNumChannels() const { return m_samples.getNumChannels(); }
    double getSampleRate() const { return m_sampleRate; }
    int getId() const { return m_id; }

    /** That channel's samples from frame on; null when there is no such
        channel or frame. */
    const float* getReadPointer(int channel, int frame = 0) const;
    float* getWritePointer(int channel, int frame = 0);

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
        that copies samples: construction from channels, copy construction,
        assignment and assign. Tests and benchmarks read it to show that an
        operation copies no audio. */
    static std::uint64_t getCopiedAudioBytes();

protected:
    /** Takes the samples and rate of other but keeps this buffer's id. */
    void copySamplesFrom(const AudioBuffer& other);
    void setId(int id) { m_id = id; }

private:
    void zeroAll();

    juce::AudioBuffer<float> m_samples;
    double m_sampleRate = 48000.0;
    int m_id = 0;
};
