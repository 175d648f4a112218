#pragma once

#include <juce_graphics/juce_graphics.h>

namespace imagegen
{
/** Writes the image as a PNG file, making its folder when needed; a file
    that already holds the same bytes is left alone, so that its time stamp
    stays and nothing that depends on it is built again. False on failure. */
bool writePng(const juce::Image& image, const juce::File& file);
} // namespace imagegen
