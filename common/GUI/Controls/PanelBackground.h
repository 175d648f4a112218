#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The background of a page panel of any height: its top image, its bottom
    image at the panel's foot and, between them, its loop image, one row high,
    stretched over the rows in between; flat at every display scale. */
struct PanelBackground
{
    /** Draws the three images for a panel of the given height; an image that
        is missing is left out. */
    static void draw(juce::Graphics& g, const juce::Image& top, const juce::Image& loop,
                     const juce::Image& bottom, int height);
};
