#pragma once

#include <juce_graphics/juce_graphics.h>

namespace imagegen
{
/** A face button with its word: charcoal when unlit, amber when lit, a
    little darker and shifted by a pixel when pressed. */
void drawWordButton(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& word, bool lit,
                    bool pressed);

/** A panel background: charcoal with a faint vertical shade, a highlight line
    on top and a shadow line at the bottom. */
void drawPanelBackground(juce::Graphics& g, juce::Rectangle<float> area);

/** A caption in light grey, upper case as given. */
void drawCaption(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, float height,
                 juce::Justification justification = juce::Justification::centredLeft);

/** A recessed light field, for name and value texts drawn in dark ink. */
void drawLightField(juce::Graphics& g, juce::Rectangle<float> area);

/** A recessed dark field, for texts in light or accent ink. */
void drawDarkField(juce::Graphics& g, juce::Rectangle<float> area);
} // namespace imagegen
