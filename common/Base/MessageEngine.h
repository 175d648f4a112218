#pragma once

#include <juce_events/juce_events.h>
#include <vector>

#include "library/tbx/CTBXSingleton.h"

/** Broadcasts application messages.

    A broadcast message is posted to the engine itself and, when the message
    loop delivers it, handed to every registered listener in registration order
    (the sender too; a listener registered twice gets it twice). A listener may
    add or remove listeners, itself included, while it handles a message: those
    removed get nothing more of it, those added get the next message.

    Posting works from any thread; registration and delivery are message-thread
    only. Messages are reference-counted and never deleted by hand. */
class MessageEngine : public CTBXSingleton<MessageEngine>, public juce::MessageListener
{
public:
    MessageEngine() = default;
    ~MessageEngine() override;

    /** Appends the listener; no duplicate check. */
    void addListener(juce::MessageListener* listener);

    /** Removes the first entry equal to the listener; false when there was none. */
    bool removeListener(juce::MessageListener* listener);

    /** Posts the message to every listener. The engine takes the message over. */
    void broadcastMessage(juce::Message* message, juce::MessageListener* sender);

    /** Posts the message to one listener. The engine takes the message over. */
    void sendMessageToListener(juce::MessageListener* listener, juce::Message* message,
                               juce::MessageListener* sender);

    /** Delivers at once, on the calling thread, to every listener in order. */
    void broadcastMessageSync(juce::Message* message, juce::MessageListener* sender);

    /** Calls the listener's handleMessage at once, on the calling thread. */
    void sendMessageToListenerSync(juce::MessageListener* listener, juce::Message* message,
                                   juce::MessageListener* sender);

    int getNumListeners() const { return static_cast<int>(m_listeners.size()); }

    void handleMessage(const juce::Message& message) override;

private:
    class InternalMessage;

    /** A delivery in progress: the next entry to call and the end of the
        entries it serves. Both move down when an entry before them goes. */
    struct Delivery
    {
        size_t position;
        size_t end;
    };

    void deliverToAll(const juce::Message& payload);

    std::vector<juce::MessageListener*> m_listeners;
    std::vector<Delivery*> m_deliveries;

    JUCE_DECLARE_NON_COPYABLE(MessageEngine)
};
