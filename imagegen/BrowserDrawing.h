#pragma once

#include <juce_graphics/juce_graphics.h>

namespace imagegen
{
/** The browser column's top, with the "Auto Preview" caption beside the
    toggle, and the frame around the tree. */
void drawBackgroundBrowserTop(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);
/** One row of the browser column between top and bottom. */
void drawBackgroundBrowserLoop(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);
/** The browser column's bottom edge. */
void drawBackgroundBrowserBottom(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);

/** A file-kind icon: a page with a coloured band and a letter. */
void drawFileIcon(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour band,
                  const juce::String& letter);
} // namespace imagegen
