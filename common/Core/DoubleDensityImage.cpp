/*
 * Links a single density image to its double and chooses between the two at drawing time. attach()
 * stores the double's pixel data in the single image's properties, getDouble() wraps it in an
 * image again, and pick() returns it when the context's scale asks for it. The drawing functions
 * go through pick() and convert coordinates, so callers give the single image's units whichever
 * image is drawn.
 */
#include "common/Core/DoubleDensityImage.h"

namespace
{
const juce::Identifier& doubleProperty()
{
    static const juce::Identifier name("vxgbxDoubleDensity");
    return name;
}
} // namespace

void DoubleDensityImage::attach(const juce::Image& image, const juce::Image& doubleImage)
{
    auto* properties = image.getProperties();
    // draw() derives the density by dividing widths, so a double of any other size must not get
    // in. getProperties() gives null for a null image.
    if (properties == nullptr || !doubleImage.isValid() || doubleImage.getWidth() != 2 * image.getWidth() ||
        doubleImage.getHeight() != 2 * image.getHeight())
        return;
    // The property holds a reference to the double image's pixel data.
    properties->set(doubleProperty(), juce::var(doubleImage.getPixelData()));
}

juce::Image DoubleDensityImage::getDouble(const juce::Image& image)
{
    const auto* properties = image.getProperties();
    if (properties == nullptr)
        return {};
    const auto* value = properties->getVarPointer(doubleProperty());
    auto* pixels = value != nullptr ? dynamic_cast<juce::ImagePixelData*>(value->getObject()) : nullptr;
    return pixels != nullptr ? juce::Image(juce::ImagePixelData::Ptr(pixels)) : juce::Image();
}

bool DoubleDensityImage::wantsDouble(const juce::Graphics& g)
{
    // Any scale above 1 counts, so 1.25 also draws from the double image, scaled down.
    return g.getInternalContext().getPhysicalPixelScaleFactor() > 1.0f;
}

juce::Image DoubleDensityImage::pick(const juce::Graphics& g, const juce::Image& image)
{
    if (!wantsDouble(g))
        return image;
    const auto doubleImage = getDouble(image);
    return doubleImage.isValid() ? doubleImage : image;
}

void DoubleDensityImage::draw(juce::Graphics& g, const juce::Image& image, int dx, int dy, int dw, int dh,
                              int sx, int sy, int sw, int sh, bool fillAlphaChannelWithCurrentBrush)
{
    const auto drawn = pick(g, image);
    // With a 100 pixel image and its 200 pixel double the density is 2, and the source area (10,
    // 5, 20, 20) becomes (20, 10, 40, 40); the destination stays as given. The check keeps a null
    // image from dividing by zero.
    const int density = image.isValid() ? drawn.getWidth() / image.getWidth() : 1;
    g.drawImage(drawn, dx, dy, dw, dh, sx * density, sy * density, sw * density, sh * density,
                fillAlphaChannelWithCurrentBrush);
}

void DoubleDensityImage::drawAt(juce::Graphics& g, const juce::Image& image, int x, int y,
                                bool fillAlphaChannelWithCurrentBrush)
{
    draw(g, image, x, y, image.getWidth(), image.getHeight(), 0, 0, image.getWidth(), image.getHeight(),
         fillAlphaChannelWithCurrentBrush);
}

void DoubleDensityImage::drawButtonImage(juce::Graphics& g, const juce::Image& image,
                                         juce::Rectangle<int> area, juce::Colour overlayColour,
                                         float imageOpacity, bool isEnabled)
{
    if (!isEnabled)
        imageOpacity *= 0.3f;
    const auto drawn = pick(g, image);
    // Computed from the bounds of the image really drawn, so either density fills the same area:
    // for a width of 50, a 100 pixel image scales by 0.5 and its double by 0.25.
    const auto transform = juce::RectanglePlacement(juce::RectanglePlacement::stretchToFit)
                               .getTransformToFit(drawn.getBounds().toFloat(), area.toFloat());
    // An opaque overlay would hide the image, so the image pass is left out; a partly transparent
    // one needs both passes, image first.
    if (!overlayColour.isOpaque())
    {
        g.setOpacity(imageOpacity);
        g.drawImageTransformed(drawn, transform, false);
    }
    if (!overlayColour.isTransparent())
    {
        g.setColour(overlayColour);
        g.drawImageTransformed(drawn, transform, true);
    }
}
