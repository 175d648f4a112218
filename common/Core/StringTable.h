#pragma once

#include <juce_core/juce_core.h>

/** Parameter value names by key and index, from a resource of the program. */
class StringTable
{
public:
    explicit StringTable(const juce::String& resourceName) : m_resourceName(resourceName) {}
    virtual ~StringTable() = default;

private:
    juce::String m_resourceName;
};
