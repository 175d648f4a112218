#pragma once

#include <juce_graphics/juce_graphics.h>

namespace imagegen
{
/** The on/off switch, lit: an amber face with a highlight line, no words. */
void drawButtonOn(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);

/** The on/off switch, unlit: a charcoal face with a dim amber lamp line. */
void drawButtonOff(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);
} // namespace imagegen
