#pragma once

/** A source the audio engine mixes: renders at the engine's internal rate
    on the audio thread. */
class AudioPlayerBase
{
public:
    virtual ~AudioPlayerBase() = default;

    /** Called on the message thread whenever the device starts, before any process. */
    virtual void prepareToStart(double sampleRate, int blockSize) = 0;

    /** Writes numSamples frames into each of the channels. Audio thread. */
    virtual void process(float** channels, int numChannels, int numSamples) = 0;

    virtual bool isPlaying() const = 0;
};
