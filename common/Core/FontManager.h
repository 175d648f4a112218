#pragma once

#include <juce_graphics/juce_graphics.h>
#include <memory>

#include "library/tbx/CTBXSingleton.h"

/** The program's fonts by role, from "FontInformations_MacOSX.xml": one
    element per font key with "FontName", "FontSize" (the font height, 15.0 by
    default) and "FontStyle" ("bold", "italic", both, or plain). A typeface
    that is not installed is replaced by DejaVu Sans. Message thread only. */
class FontManager : public CTBXSingleton<FontManager>
{
public:
    static constexpr float kDefaultFontSize = 15.0f;
    static constexpr const char* kFallbackTypeface = "DejaVu Sans";

    FontManager();
    virtual ~FontManager();

    /** The font of the key; the default typeface at 15.0, plain, when the table
        or the key is missing. */
    juce::Font getFont(const juce::String& key);

    /** The default font: the default typeface at 15.0, plain. */
    static juce::Font getDefaultFont() { return juce::Font(kDefaultFontSize, juce::Font::plain); }

    /** The style flags of a "FontStyle" text. */
    static int parseStyle(const juce::String& style);

    /** Whether a typeface of that name is installed. */
    bool isTypefaceInstalled(const juce::String& name);

private:
    std::unique_ptr<juce::XmlElement> m_fontInformations;
    std::unique_ptr<juce::StringArray> m_installedTypefaces;

    JUCE_DECLARE_NON_COPYABLE(FontManager)
};
