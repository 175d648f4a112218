/*
 * Hands application messages to registered listeners, either at once or through the message loop.
 * The posting calls wrap the payload in an envelope addressed to the engine itself;
 * handleMessage() later unwraps it and calls one target or walks the list. Deliveries in progress
 * are kept on a stack, which removeListener() corrects so that nested deliveries stay in step with
 * the list.
 */
#include "common/Base/MessageEngine.h"

#include <algorithm>

/** The envelope the engine posts to itself: a broadcast, or a message for one target. */
class MessageEngine::InternalMessage : public juce::Message
{
public:
    enum Kind
    {
        broadcast = 0,
        targeted = 1
    };

    InternalMessage(Kind kind, juce::MessageListener* target, juce::Message* payload)
        : m_kind(kind), m_target(target), m_payload(payload)
    {
    }

    const Kind m_kind;
    juce::MessageListener* const m_target;
    const juce::Message::Ptr m_payload;
};

MessageEngine::~MessageEngine()
{
    jassert(m_deliveries.empty());
}

void MessageEngine::addListener(juce::MessageListener* listener)
{
    JUCE_ASSERT_MESSAGE_THREAD
    jassert(listener != nullptr);
    if (listener != nullptr)
        m_listeners.push_back(listener);
}

bool MessageEngine::removeListener(juce::MessageListener* listener)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found == m_listeners.end())
        return false;
    const auto index = static_cast<size_t>(found - m_listeners.begin());
    m_listeners.erase(found);
    // Every running delivery is corrected, nested ones too. With listeners A, B, C, while B runs
    // position is 2 and end is 3; if B removes itself (index 1) they become 1 and 2, so C is
    // called next.
    for (auto* delivery : m_deliveries)
    {
        if (index < delivery->position)
            --delivery->position;
        if (index < delivery->end)
            --delivery->end;
    }
    return true;
}

void MessageEngine::broadcastMessage(juce::Message* message, juce::MessageListener*)
{
    // Takes the first reference, so the message is freed even when nothing else keeps it.
    const juce::Message::Ptr payload(message);
    jassert(payload != nullptr);
    if (payload != nullptr)
        postMessage(new InternalMessage(InternalMessage::broadcast, nullptr, payload.get()));
}

void MessageEngine::sendMessageToListener(juce::MessageListener* listener, juce::Message* message,
                                          juce::MessageListener*)
{
    const juce::Message::Ptr payload(message);
    jassert(listener != nullptr && payload != nullptr);
    // Posted even when an argument is null; handleMessage() then drops the envelope.
    postMessage(new InternalMessage(InternalMessage::targeted, listener, payload.get()));
}

void MessageEngine::broadcastMessageSync(juce::Message* message, juce::MessageListener*)
{
    const juce::Message::Ptr payload(message);
    jassert(payload != nullptr);
    if (payload != nullptr)
        deliverToAll(*payload);
}

void MessageEngine::sendMessageToListenerSync(juce::MessageListener* listener, juce::Message* message,
                                              juce::MessageListener*)
{
    const juce::Message::Ptr payload(message);
    jassert(listener != nullptr && payload != nullptr);
    if (listener != nullptr && payload != nullptr)
        listener->handleMessage(*payload);
}

void MessageEngine::handleMessage(const juce::Message& message)
{
    // Anything that is not the engine's own envelope is ignored.
    const auto* envelope = dynamic_cast<const InternalMessage*>(&message);
    if (envelope == nullptr || envelope->m_payload == nullptr)
        return;
    switch (envelope->m_kind)
    {
    case InternalMessage::broadcast:
        deliverToAll(*envelope->m_payload);
        break;
    case InternalMessage::targeted:
        if (envelope->m_target != nullptr)
            envelope->m_target->handleMessage(*envelope->m_payload);
        break;
    }
}

void MessageEngine::deliverToAll(const juce::Message& payload)
{
    // The live list is walked, never a copy: a listener deleted during the
    // delivery unregisters itself and must not be called afterwards.
    Delivery delivery{0, m_listeners.size()};
    // The pointer to this local stays registered only while the function runs; Unregister removes
    // it on return or exception. Nested deliveries end in reverse order, so the last entry is this
    // one.
    m_deliveries.push_back(&delivery);
    struct Unregister
    {
        std::vector<Delivery*>& deliveries;
        ~Unregister() { deliveries.pop_back(); }
    } unregister{m_deliveries};

    while (delivery.position < delivery.end)
    {
        auto* listener = m_listeners[delivery.position];
        // Advanced before the call, so that a listener removing itself counts as lying before
        // position; otherwise the following listener would be skipped.
        ++delivery.position;
        listener->handleMessage(payload);
    }
}
