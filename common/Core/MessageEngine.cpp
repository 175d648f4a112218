/*
 * Wraps each broadcast in an envelope posted to the engine itself, which unwraps it in
 * handleMessage() and ignores messages of other types.
 */
#include "common/Core/MessageEngine.h"

class MessageEngine::InternalMessage : public juce::Message
{
public:
    explicit InternalMessage(juce::Message* payload) : m_payload(payload) {}
    juce::Message::Ptr m_payload;
};

void MessageEngine::addListener(juce::MessageListener* listener)
{
    jassert(listener != nullptr);
    m_listeners.add(listener);
}

bool MessageEngine::removeListener(juce::MessageListener* listener)
{
    const int index = m_listeners.indexOf(listener);
    if (index < 0)
        return false;
    m_listeners.remove(index);
    return true;
}

void MessageEngine::broadcastMessage(juce::Message* message, juce::MessageListener*)
{
    postMessage(new InternalMessage(message));
}

void MessageEngine::handleMessage(const juce::Message& message)
{
    const auto* envelope = dynamic_cast<const InternalMessage*>(&message);
    if (envelope == nullptr || envelope->m_payload == nullptr)
        return;
    // Walking a copy lets listeners register or unregister while they are called. The contains()
    // check skips one removed earlier in this round; one added now first hears the next message.
    const auto listeners = m_listeners;
    for (auto* listener : listeners)
        if (m_listeners.contains(listener))
            listener->handleMessage(*envelope->m_payload);
}
