#pragma once

#include "library/tbx/CTBXListenerOwner.h"
#include "library/tbx/CTBXSearchDBListener.h"

#include <juce_core/juce_core.h>

/** Queries a web service that answers with an XML document, on a thread of
    its own, and hands the document to its listeners. Stopping signals the
    thread, cancels its open request and joins it; it is never killed. */
class CTBXSearchDB : public juce::Thread, public CTBXListenerOwner<CTBXSearchDBListener>
{
public:
    /** The longest wait for the service to connect and to answer each read. */
    static constexpr int kConnectionTimeoutMs = 10000;

    CTBXSearchDB(const juce::URL& serviceUrl, int identifier);
    ~CTBXSearchDB() override;

    /** Stops a running search, then starts one with the query as parameter "q". */
    void Search(const juce::String& query);
    /** Signals the thread, cancels its request and waits for it to end. */
    void Stop();

    juce::CriticalSection& ObtainCriticalSection() override { return m_lock; }
    int GetIdentifier() const { return m_identifier; }

    void run() override;

private:
    std::unique_ptr<juce::XmlElement> Fetch(const juce::URL& url);

    juce::String m_query;
    juce::URL m_url;
    juce::CriticalSection m_lock;
    int m_identifier;
    juce::CriticalSection m_streamLock;
    juce::WebInputStream* m_stream = nullptr;
};
