/*
 * Keeps one typeface for the whole program and draws captions with it; set it before drawing,
 * since a font already handed out does not change.
 */
#include "imagegen/Captions.h"

namespace imagegen
{
namespace
{
juce::Typeface::Ptr& captionTypeface()
{
    // Starts as null, which getCaptionFont takes as no typeface set.
    static juce::Typeface::Ptr typeface;
    return typeface;
}
} // namespace

void setCaptionTypeface(juce::Typeface::Ptr typeface)
{
    captionTypeface() = std::move(typeface);
}

juce::Font getCaptionFont(float height)
{
    if (captionTypeface() != nullptr)
        return juce::Font(captionTypeface()).withHeight(height);
    return juce::Font(height);
}

void drawCaption(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                 juce::Justification justification, float height)
{
    g.setColour(juce::Colour(0xffc8cacd));
    g.setFont(getCaptionFont(height));
    g.drawText(text, area, justification, false);
}
} // namespace imagegen
