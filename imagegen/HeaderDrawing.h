#pragma once

#include <juce_graphics/juce_graphics.h>

namespace imagegen
{
/** The bank header's background: the fields behind the bank name, the
    memory bars and the tempo, with their captions. */
void drawBackgroundBankCommon(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);

/** A page tab with its word, lit amber when it is the current page. */
void drawTab(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& word, bool current);

/** The connection lamp with "CONNECTED" under it, lit or dark. */
void drawConnectionLamp(juce::Graphics& g, juce::Rectangle<float> area, bool connected);

/** A small step button with a plus or minus sign. */
void drawStepButton(juce::Graphics& g, juce::Rectangle<float> area, bool plus);
} // namespace imagegen
