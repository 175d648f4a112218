#pragma once

#include <juce_graphics/juce_graphics.h>

/** Draws the program's images sharp on a display whose scale is above 1.

    Every image comes at two densities: key.png, whose size is the one the
    windows lay out, and key@2x.png, with twice the pixels each way. The
    double one travels with the single one, in its pixel data's properties,
    so that every handle of the image the windows keep can reach it. Whoever
    draws an image draws the single one's logical bounds through these
    functions; where the graphics context maps a unit to more than one pixel
    the double image fills those bounds, pixel for pixel at scale 2. */
class DoubleDensityImage
{
public:
    /** Appended to a key for the file of its double image. */
    static constexpr const char* kKeySuffix = "@2x";

    /** Makes `doubleImage` travel with `image`; ignored unless it is exactly
        twice the size. */
    static void attach(const juce::Image& image, const juce::Image& doubleImage);

    /** The double image attached to `image`, or a null image. */
    static juce::Image getDouble(const juce::Image& image);

    /** Whether a unit of the context's coordinates covers more than one pixel. */
    static bool wantsDouble(const juce::Graphics& g);

    /** The image to draw into `image`'s bounds on this context: its double
        where it has one and the context wants it, otherwise `image`. */
    static juce::Image pick(const juce::Graphics& g, const juce::Image& image);

    /** Draws the area (sx, sy, sw, sh) of `image`, in its own pixels, into
        (dx, dy, dw, dh), like juce::Graphics::drawImage, from the double
        image where pick() chooses it. */
    static void draw(juce::Graphics& g, const juce::Image& image, int dx, int dy, int dw, int dh, int sx,
                     int sy, int sw, int sh, bool fillAlphaChannelWithCurrentBrush = false);

    /** Draws the whole image with its top left corner at (x, y), at its own size. */
    static void drawAt(juce::Graphics& g, const juce::Image& image, int x, int y,
                       bool fillAlphaChannelWithCurrentBrush = false);

    /** Draws an image button's image stretched into the given area, as the
        framework's look and feel does, with its overlay colour and opacity. */
    static void drawButtonImage(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area,
                                juce::Colour overlayColour, float imageOpacity, bool isEnabled);
};
