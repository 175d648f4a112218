#pragma once

#include <juce_graphics/juce_graphics.h>

namespace imagegen
{
/** The top of the effect page: the captions of the type and knob assign
    boxes and the receive/transmit buttons, and the upper edge of the well
    the parameter panel scrolls in (from row 113). */
void drawBackgroundEffectTop(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);

/** One row of the effect page between top and bottom: the panel well with
    its side edges. */
void drawBackgroundEffectLoop(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);

/** The bottom of the effect page: the lower edge of the well. */
void drawBackgroundEffectBottom(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);

/** The text field of an effect pop-up box: a light field for dark text. */
void drawPopupFxTypeBackground(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);

/** The button at the right end of an effect pop-up box, with a down arrow. */
void drawPopupParameterButton(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);
} // namespace imagegen
