#pragma once

#include <juce_graphics/juce_graphics.h>

namespace imagegen
{
/** The pattern page's background, in three parts: the top with the group
    captions, the channel fields and the upper part of the table's frame; one
    row of the frame's sides, repeated down to the bottom; and the bottom with
    the frame's lower edge. */
void drawBackgroundPatternTop(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);
void drawBackgroundPatternLoop(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);
void drawBackgroundPatternBottom(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);

/** The About panel: a light card with the product name on a charcoal band,
    plain light areas under the version box and the notice strip. */
void drawBackgroundAbout(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);
} // namespace imagegen
