/*
 * Cuts a text at each delimiter, so "a; ;b" split at ";" gives "a" and "b".
 */
#include "library/tbx/CTBXStringAssistance.h"

juce::StringArray CTBXStringAssistance::split(const juce::String& text, const juce::String& delimiter)
{
    juce::StringArray parts;
    juce::String rest = text;
    while (rest.isNotEmpty())
    {
        // An empty delimiter counts as not found: the whole text is one part.
        const int at = delimiter.isEmpty() ? -1 : rest.indexOfIgnoreCase(delimiter);
        if (at < 0)
        {
            parts.add(rest);
            break;
        }
        parts.add(rest.substring(0, at));
        rest = rest.substring(at + delimiter.length());
    }
    parts.trim();
    parts.removeEmptyStrings();
    return parts;
}
