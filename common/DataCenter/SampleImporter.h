#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>
#include <memory>

class AudioBuffer;

/** Reads one audio file's stream into a sample's audio, with a progress in
    percent that its change messages announce and a cancel that takes effect
    within one block. */
class SampleImporter : public juce::ChangeBroadcaster
{
public:
    /** Takes the stream (which must not be null). */
    explicit SampleImporter(std::unique_ptr<juce::InputStream> stream);
    ~SampleImporter() override;

    /** Reads at most maxFrames frames (0: no limit) into the buffer; false when
        the file could not be read or was cancelled. */
    virtual bool executeImport(AudioBuffer* buffer, int maxFrames) = 0;
    virtual bool isCanceled() const = 0;
    virtual int getProgress() const = 0;
    virtual void cancel() = 0;
    /** The status key of the last failure: "Error_FileOver2Channel" or
        "ThreadRunningSampleImporter_FailedToImport". */
    virtual juce::String getFailureKey() const = 0;

protected:
    std::unique_ptr<juce::InputStream> m_stream;
};
