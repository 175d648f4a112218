#pragma once

#include <juce_core/juce_core.h>

/** The application's one exception type: it carries a key of the localised
    string table, whose text the catcher shows. */
class Exception
{
public:
    explicit Exception(const juce::String& key) : m_key(key) {}
    Exception(const Exception&) = default;
    Exception& operator=(const Exception&) = default;
    virtual ~Exception() = default;

    void assign(const Exception& other) { m_key = other.m_key; }
    const juce::String& getMessageKey() const { return m_key; }

private:
    juce::String m_key;
};
