#pragma once

#include "common/DataCenter/JuceSampleImporter.h"
#include "common/DataCenter/SampleImporter.h"

/** What the WAV and AIFF importers share: the reading engine, whose progress
    they pass on as change messages of their own, and the cancel. A subclass
    checks its file's chunks first and tells where the audio data starts. */
class JuceFormatSampleImporter : public SampleImporter, private juce::ChangeListener
{
public:
    JuceFormatSampleImporter(std::unique_ptr<juce::InputStream> stream,
                             std::unique_ptr<juce::AudioFormat> format);
    ~JuceFormatSampleImporter() override;

    bool open(int maxFrames) override;
    int getNumChannels() const override { return m_engine.getNumChannels(); }
    double getSampleRate() const override { return m_engine.getSampleRate(); }
    int getNumFrames() const override { return m_engine.getNumFrames(); }
    int read(float* const* channels, int frames) override;
    bool isCanceled() const override { return m_canceled.load(); }
    int getProgress() const override { return m_engine.getProgress(); }
    void cancel() override;
    juce::String getFailureKey() const override { return m_failureKey; }

protected:
    enum class Check
    {
        sound,
        unsound,
        overTwoChannels
    };

    /** Checks the file's chunks without trusting their claims and may replace
        the stream with a sound view of it; sets the bytes the file holds
        from where its audio data starts. */
    virtual Check checkStream(std::unique_ptr<juce::InputStream>& stream, juce::int64& dataBytes) = 0;

private:
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    std::unique_ptr<juce::AudioFormat> m_format;
    JuceSampleImporter m_engine;
    std::atomic<bool> m_canceled{false};
    juce::String m_failureKey;
};
