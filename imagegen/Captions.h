#pragma once

#include <juce_graphics/juce_graphics.h>

namespace imagegen
{
/** Sets the typeface every caption and button word is drawn with. */
void setCaptionTypeface(juce::Typeface::Ptr typeface);

/** The caption font at a height: the typeface set, else the default sans. */
juce::Font getCaptionFont(float height);

/** Draws a caption in the light grey of the panels, in one line. */
void drawCaption(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                 juce::Justification justification, float height = 10.0f);
} // namespace imagegen
