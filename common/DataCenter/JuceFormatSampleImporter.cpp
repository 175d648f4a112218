/*
 * Opens a sound file in two steps: checkStream() examines the chunks and may swap the stream, then
 * the engine builds a reader on it. A refusal makes open() return false, with the key to report in
 * m_failureKey. Later reads go to the engine, whose change messages are sent on as this object's
 * own.
 */
#include "common/DataCenter/JuceFormatSampleImporter.h"

namespace
{
const char* const kFailedToImport = "ThreadRunningSampleImporter_FailedToImport";
const char* const kOverTwoChannels = "Error_FileOver2Channel";
} // namespace

JuceFormatSampleImporter::JuceFormatSampleImporter(std::unique_ptr<juce::InputStream> stream,
                                                   std::unique_ptr<juce::AudioFormat> format)
    : SampleImporter(std::move(stream)), m_format(std::move(format)), m_failureKey(kFailedToImport)
{
    m_engine.addChangeListener(this);
}

JuceFormatSampleImporter::~JuceFormatSampleImporter()
{
    m_engine.removeChangeListener(this);
}

void JuceFormatSampleImporter::cancel()
{
    // This flag makes later reads return 0 at once; the engine's own flag ends a read already
    // running, between two blocks.
    m_canceled = true;
    m_engine.cancel();
}

bool JuceFormatSampleImporter::open(int maxFrames)
{
    m_failureKey = kFailedToImport;
    if (m_stream == nullptr)
        return false;
    juce::int64 dataBytes = 0;
    switch (checkStream(m_stream, dataBytes))
    {
    case Check::unsound:
        return false;
    case Check::overTwoChannels:
        m_failureKey = kOverTwoChannels;
        return false;
    case Check::sound:
        break;
    }
    switch (m_engine.open(m_stream, *m_format, maxFrames, dataBytes))
    {
    case JuceSampleImporter::kImported:
        // A cancel that came during opening counts as not opened, under the general failure key.
        return !m_canceled.load();
    case JuceSampleImporter::kOverTwoChannels:
        m_failureKey = kOverTwoChannels;
        return false;
    case JuceSampleImporter::kFailed:
        break;
    }
    return false;
}

int JuceFormatSampleImporter::read(float* const* channels, int frames)
{
    return m_canceled.load() ? 0 : m_engine.read(channels, frames);
}

void JuceFormatSampleImporter::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source == &m_engine)
        sendChangeMessage();
}
