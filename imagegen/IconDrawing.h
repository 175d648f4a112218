#pragma once

#include <juce_graphics/juce_graphics.h>

namespace imagegen
{
/** The editor's icon at any size: a charcoal tile with a burst of amber
    grains across its middle. Drawn from shapes alone, so that every size of
    the desktop's icon theme comes out sharp. */
void drawApplicationIcon(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);
} // namespace imagegen
