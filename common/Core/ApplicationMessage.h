#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>
#include <memory>

/** An application message: the message id in intParameter1, an id-specific
    integer in intParameter2 and, for the messages about one file, that file.
    The message owns its file; pointerParameter points at it. */
class ApplicationMessage : public juce::Message
{
public:
    explicit ApplicationMessage(int id, int param2 = 0) : intParameter1(id), intParameter2(param2) {}

    ApplicationMessage(int id, const juce::File& file)
        : intParameter1(id), m_file(std::make_unique<juce::File>(file))
    {
        pointerParameter = m_file.get();
    }

    /** The file the message carries, or null. */
    const juce::File* getFile() const { return m_file.get(); }

    int intParameter1 = 0;
    int intParameter2 = 0;
    int intParameter3 = 0;
    void* pointerParameter = nullptr;

private:
    std::unique_ptr<juce::File> m_file;
};
