#pragma once

#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace imagegen
{
/** Draws frame `frame` of an image into the frame's area of the graphics context. */
using DrawFrame = void (*)(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);

/** One image of the editor: its key (the file is key.png), its size in pixels
    and, for strips, how many frames of equal height it stacks vertically. */
struct ImageEntry
{
    const char* key;
    int width;
    int height;
    int frames;
    DrawFrame draw;
};

/** Every image the editor uses. Each key the code asks for must be here. */
const std::vector<ImageEntry>& getManifest();

/** The entry of a key, or null. */
const ImageEntry* findImage(const juce::String& key);

/** The densities every image is drawn at: key.png at the size the windows
    lay out, and key@2x.png with twice the pixels each way for displays whose
    scale is above 1. */
constexpr int kDensities[] = {1, 2};

/** The file name of an entry's image at a density, without the ".png". */
juce::String imageName(const ImageEntry& entry, int density);

/** Draws the whole image of an entry, every frame top to bottom, with
    `density` pixels per unit of its size each way. */
juce::Image renderImage(const ImageEntry& entry, int density = 1);

/** A sheet of every image of the manifest with its key, for looking at them. */
juce::Image renderContactSheet(const std::vector<ImageEntry>& entries, const juce::Font& labelFont);
} // namespace imagegen
