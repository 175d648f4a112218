#pragma once

#include <juce_core/juce_core.h>

/** Conversions of URL texts. */
class CTBXTranslateString
{
public:
    /** The file-system path of a file:// URL with its percent escapes decoded as UTF-8 (no Unicode
        normalisation: file names are bytes); empty for any other URL. */
    static juce::String removeSchemeFromURL(const juce::String& url);
};
