#pragma once

#include <juce_graphics/juce_graphics.h>

#include "library/tbx/CTBXSingleton.h"

/** The program's fonts by key. */
class FontManager : public CTBXSingleton<FontManager>
{
public:
    FontManager() = default;
    virtual ~FontManager() = default;

    juce::Font getFont(const juce::String&) const { return juce::Font(15.0f, juce::Font::plain); }
};
