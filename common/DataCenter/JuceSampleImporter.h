#pragma once

#include <atomic>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>
#include <memory>
#include <vector>

/** The reading engine of the WAV and AIFF importers: a JUCE reader over the
    stream, checked before anything is allocated, then read in blocks of the
    caller's size straight into the caller's float channels through a small
    integer block. Progress changes are announced as change messages. */
class JuceSampleImporter : public juce::ChangeBroadcaster
{
public:
    enum Result
    {
        kImported,
        kFailed,
        kOverTwoChannels
    };

    /** Makes and checks the reader; the stream goes to the reader once one is
        made (and stays with the caller otherwise). dataBytes is what the file
        holds from where its audio data starts: no more frames than those
        bytes can carry are read, nor more than maxFrames (0: no limit). */
    Result open(std::unique_ptr<juce::InputStream>& stream, juce::AudioFormat& format, int maxFrames,
                juce::int64 dataBytes);
    /** The next frames, as SampleImporter::read() gives them. */
    int read(float* const* channels, int frames);

    int getNumChannels() const { return m_channels; }
    double getSampleRate() const { return m_reader != nullptr ? m_reader->sampleRate : 0.0; }
    int getNumFrames() const { return m_total; }

    void cancel();
    bool isCanceled() const;
    int getProgress() const { return m_progress.load(); }

private:
    /** The frames of the integer block, per channel: it stays in the cache. */
    static constexpr int kScratchFrames = 8192;

    std::unique_ptr<juce::AudioFormatReader> m_reader;
    std::vector<int> m_scratch;
    int m_channels = 0;
    int m_total = 0;
    int m_position = 0;
    std::atomic<int> m_progress{0};
    bool m_canceled = false;
    juce::CriticalSection m_lock;
};
