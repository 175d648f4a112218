#pragma once

#include <juce_graphics/juce_graphics.h>

namespace imagegen
{
/** The light value box behind a sample knob's value label, with a 1-pixel
    shadow line above and a highlight line below. */
void drawSampleParameterKnobLabel(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);

/** The sample parameter panel's background, with the captions of its knobs
    and switches and the fields behind the key and the sample name. */
void drawBackgroundSampleParameterEdit(juce::Graphics& g, juce::Rectangle<float> area, int frame,
                                       int numFrames);
} // namespace imagegen
