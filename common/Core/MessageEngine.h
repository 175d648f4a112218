#pragma once

#include <juce_events/juce_events.h>

#include "library/tbx/CTBXSingleton.h"

/** Broadcasts application messages: a posted message is delivered on the
    message thread to every registered listener, in registration order. */
class MessageEngine : public CTBXSingleton<MessageEngine>, public juce::MessageListener
{
public:
    MessageEngine() = default;
    ~MessageEngine() override = default;

    void addListener(juce::MessageListener* listener);
    bool removeListener(juce::MessageListener* listener);

    /** Posts the message (ownership taken); callable from any thread. */
    void broadcastMessage(juce::Message* message, juce::MessageListener* sender);

    void handleMessage(const juce::Message& message) override;

private:
    class InternalMessage;
    juce::Array<juce::MessageListener*> m_listeners;
};
