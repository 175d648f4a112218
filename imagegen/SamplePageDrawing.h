#pragma once

#include <juce_graphics/juce_graphics.h>

namespace imagegen
{
/** The light value box behind a sample knob's value label, with a 1-pixel
    shadow line above and a highlight line below. */
void drawSampleParameterKnobLabel(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);
} // namespace imagegen
