#pragma once

#include <juce_core/juce_core.h>

/** The application's one exception type: it carries a key of the localised
    string table, whose text the catcher shows, and optionally a detail key
    whose text the catcher shows as the detail line in place of the message
    key's own "_Detail1" text. */
class Exception
{
public:
    explicit Exception(const juce::String& key) : m_key(key) {}
    Exception(const juce::String& key, const juce::String& detailKey) : m_key(key), m_detailKey(detailKey) {}
    Exception(const Exception&) = default;
    Exception& operator=(const Exception&) = default;
    virtual ~Exception() = default;

    void assign(const Exception& other)
    {
        m_key = other.m_key;
        m_detailKey = other.m_detailKey;
    }
    const juce::String& getMessageKey() const { return m_key; }
    /** The key of the detail line; empty when the message key's own detail applies. */
    const juce::String& getDetailKey() const { return m_detailKey; }

private:
    juce::String m_key;
    juce::String m_detailKey;
};
