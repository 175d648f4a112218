/*
 * Runs a web query on a worker thread and gives the parsed answer to the listeners. Search()
 * stores the query and starts run(), which has Fetch() load the document and then calls each
 * listener under m_lock. Stop() reaches a blocked request through m_stream, which m_streamLock
 * guards.
 */
#include "library/tbx/CTBXSearchDB.h"

#include "library/tbx/TBXUtilities.h"

CTBXSearchDB::CTBXSearchDB(const juce::URL& serviceUrl, int identifier)
    : juce::Thread("CTBXSearchDB"), m_url(serviceUrl), m_identifier(identifier)
{
}

CTBXSearchDB::~CTBXSearchDB()
{
    Stop();
}

void CTBXSearchDB::Stop()
{
    // Signalled before the lock is taken: Fetch() then either sees the signal or has already
    // published a stream to cancel.
    signalThreadShouldExit();
    {
        const juce::ScopedLock lock(m_streamLock);
        if (m_stream != nullptr)
            m_stream->cancel();
    }
    waitForThreadToExit(-1);
}

void CTBXSearchDB::Search(const juce::String& query)
{
    if (isThreadRunning())
        Stop();
    // Written only while no thread runs, so run() reads it without a lock.
    m_query = query;
    startThread();
}

std::unique_ptr<juce::XmlElement> CTBXSearchDB::Fetch(const juce::URL& url)
{
    juce::MemoryBlock bytes;
    if (url.isLocalFile())
    {
        if (!url.getLocalFile().loadFileAsData(bytes))
            return nullptr;
        return parseXmlBytes(bytes.getData(), bytes.getSize());
    }

    juce::WebInputStream stream(url, false);
    stream.withConnectionTimeout(kConnectionTimeoutMs);
    {
        const juce::ScopedLock lock(m_streamLock);
        if (threadShouldExit())
            return nullptr;
        m_stream = &stream;
    }
    if (stream.connect(nullptr))
        stream.readIntoMemoryBlock(bytes);
    {
        // The stream is a local object, so the pointer is cleared before it dies.
        const juce::ScopedLock lock(m_streamLock);
        m_stream = nullptr;
    }
    if (stream.isError() || threadShouldExit())
        return nullptr;
    return parseXmlBytes(bytes.getData(), bytes.getSize());
}

void CTBXSearchDB::run()
{
    auto element = Fetch(m_url.withParameter("q", m_query));
    if (threadShouldExit())
        return;
    const juce::ScopedLock lock(m_lock);
    for (auto* listener : m_listeners)
        listener->OnTBXSearchResultsReturned(this, element);
}
