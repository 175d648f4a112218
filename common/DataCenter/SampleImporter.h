#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>
#include <memory>

class AudioBuffer;

/** Reads one audio file's stream into a sample's audio, whole or block by
    block as a rate conversion takes it, with a progress in percent that its
    change messages announce and a cancel that takes effect within one
    block. */
class SampleImporter : public juce::ChangeBroadcaster
{
public:
    /** The frames readAll() reads at a time. */
    static constexpr int kBlockFrames = 48000;

    /** Takes the stream (which must not be null). */
    explicit SampleImporter(std::unique_ptr<juce::InputStream> stream);
    ~SampleImporter() override;

    /** Checks the file and makes it ready to be read, at most maxFrames
        frames (0: no limit); false when it cannot be read. Once only. */
    virtual bool open(int maxFrames) = 0;
    /** Of the opened file: 1 or 2 channels, the rate and the frames that
        read() gives in all. */
    virtual int getNumChannels() const = 0;
    virtual double getSampleRate() const = 0;
    virtual int getNumFrames() const = 0;
    /** Reads the next frames of the opened file into each channel, as floats
        of full scale -1 to +1; returns the frames read, fewer than asked only
        at the end of the frames, after a cancel or when the file fails. */
    virtual int read(float* const* channels, int frames) = 0;

    /** Sizes the buffer afresh for all the opened file's frames and a zero
        guard frame, and reads them straight into it, kBlockFrames at a time;
        false when the file failed or the read was cancelled. */
    bool readAll(AudioBuffer& buffer);
    virtual bool isCanceled() const = 0;
    virtual int getProgress() const = 0;
    virtual void cancel() = 0;
    /** The status key of the last failure: "Error_FileOver2Channel" or
        "ThreadRunningSampleImporter_FailedToImport". */
    virtual juce::String getFailureKey() const = 0;

protected:
    std::unique_ptr<juce::InputStream> m_stream;
};
