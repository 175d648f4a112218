#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>
#include <optional>

#include "common/Base/MessageIds.h"

/** An application message: the message id (MessageIds.h) in intParameter1, an
    id-specific integer in intParameter2 and, for the messages about one file
    (ids 2, 15, 25, 26 and 27), that file, held by value.

    Messages are reference-counted: hold them in a juce::Message::Ptr and
    never delete one. A handler recognises them with dynamic_cast. */
class ApplicationMessage : public juce::Message
{
public:
    explicit ApplicationMessage(int id, int param2 = 0) : intParameter1(id), intParameter2(param2) {}

    ApplicationMessage(int id, const juce::File& file) : intParameter1(id), m_file(file) {}

    ApplicationMessage(int id, int param2, const juce::File& file)
        : intParameter1(id), intParameter2(param2), m_file(file)
    {
    }

    int getId() const { return intParameter1; }
    int getParam2() const { return intParameter2; }

    /** The file the message carries, or null when it carries none. */
    const juce::File* getFile() const { return m_file.has_value() ? &*m_file : nullptr; }

    /** The message's id when it is an application message, else 0. */
    static int idOf(const juce::Message& message)
    {
        const auto* appMessage = dynamic_cast<const ApplicationMessage*>(&message);
        return appMessage != nullptr ? appMessage->intParameter1 : 0;
    }

    const int intParameter1;
    const int intParameter2 = 0;
    const int intParameter3 = 0;

private:
    const std::optional<juce::File> m_file;
};
