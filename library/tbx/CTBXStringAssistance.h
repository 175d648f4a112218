#pragma once

#include <juce_core/juce_core.h>

/** Text splitting. */
class CTBXStringAssistance
{
public:
    /** The parts between the delimiter (found ignoring case), trimmed, without empty ones. */
    static juce::StringArray split(const juce::String& text, const juce::String& delimiter);
};
