#pragma once

#include <atomic>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>
#include <memory>

class AudioBuffer;

/** The reading engine of the WAV and AIFF importers: a JUCE reader over the
    stream, checked before anything is allocated, read in blocks of 48000
    frames. Progress changes are announced as change messages. */
class JuceSampleImporter : public juce::ChangeBroadcaster
{
public:
    static constexpr int kBlockFrames = 48000;

    enum Result
    {
        kImported,
        kFailed,
        kOverTwoChannels
    };

    /** Reads into the buffer; the stream goes to the reader once one is made
        (and stays with the caller otherwise). dataBytes is what the file
        holds from where its audio data starts: no more frames than those
        bytes can carry are read. */
    Result importByJuceAudioFormatReader(std::unique_ptr<juce::InputStream>& stream, AudioBuffer* buffer,
                                         juce::AudioFormat& format, int maxFrames, juce::int64 dataBytes);
    void cancel();
    bool isCanceled() const;
    int getProgress() const { return m_progress.load(); }

private:
    std::atomic<int> m_progress{0};
    bool m_canceled = false;
    juce::CriticalSection m_lock;
};
