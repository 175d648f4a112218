#pragma once

#include "library/tbx/CTBXListenerOwner.h"
#include "library/tbx/CTBXSearchXmlTreeListener.h"

#include <juce_core/juce_core.h>

/** A search thread over an XML tree; what it searches and how are left to subclasses. */
class CTBXSearchXmlTree : public juce::Thread, public CTBXListenerOwner<CTBXSearchXmlTreeListener>
{
public:
    CTBXSearchXmlTree(const juce::String& text, int identifier)
        : juce::Thread("CTBXSearchXmlTree"), m_text(text), m_identifier(identifier)
    {
    }

    juce::CriticalSection& ObtainCriticalSection() override { return m_lock; }
    /** Starts a search for the text. */
    virtual void Search(const juce::String& text) = 0;

protected:
    juce::String m_text;
    juce::Uuid m_uuid;
    int m_identifier;
    juce::CriticalSection m_lock;
};
