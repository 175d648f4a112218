#pragma once

#include <juce_graphics/juce_graphics.h>

namespace imagegen
{
/** The sample select panel's background: the recess the keyboard sits in,
    the caption of the sample buttons and the caption of the
    audio-in-through-effect switch. */
void drawBackgroundSampleSelect(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);
} // namespace imagegen
