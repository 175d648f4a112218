#pragma once

#include <juce_graphics/juce_graphics.h>

namespace imagegen
{
/** A knob frame whose value arc grows from the minimum (frame 0) to the maximum. */
void drawParameterKnob(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);

/** A knob frame whose value arc grows from the top: frame 64 of 128 is the centre. */
void drawParameterKnobCenter(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);

/** A knob frame whose value arc grows from the top: frame 63 of 127 is the centre. */
void drawParameterKnobCenter127(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);

/** The knob: body, track, value arc from `from` to `to` and pointer at `to`,
    both as positions from -1 (minimum) to 1 (maximum). */
void drawKnob(juce::Graphics& g, juce::Rectangle<float> area, float from, float to);
} // namespace imagegen
