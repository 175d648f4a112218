/*
 * Turns a file URL into a local path, using juce::URL's own parsing.
 */
#include "library/tbx/CTBXTranslateString.h"

juce::String CTBXTranslateString::removeSchemeFromURL(const juce::String& url)
{
    const juce::URL parsed(url);
    if (!parsed.isLocalFile())
        return {};
    return parsed.getLocalFile().getFullPathName();
}
