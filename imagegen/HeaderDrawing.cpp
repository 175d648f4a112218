/*
 * Paints a header strip with its captions and fields, and the parts placed with it: tabs, a lamp
 * with its word, and plus or minus buttons. Each part is built from back to front, a shadow shape
 * first and a smaller face over it, so the order of the fills matters. The strip ends in a shadow
 * line on its last row, which the tabs stand on.
 */
#include "imagegen/HeaderDrawing.h"
#include "imagegen/Palette.h"

#include "imagegen/PanelDrawing.h"

namespace imagegen
{
namespace
{
using palette::kAmber;
using palette::kShadow;
} // namespace

void drawBackgroundBankCommon(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    // Only this background and the closing line follow the area; the captions and fields between
    // have fixed coordinates and expect the strip's origin at zero.
    drawPanelBackground(g, area);
    drawCaption(g, {14.0f, 20.0f, 90.0f, 14.0f}, "BANK NAME", 10.0f);
    drawLightField(g, {106.0f, 12.0f, 126.0f, 32.0f});
    drawCaption(g, {238.0f, 11.0f, 50.0f, 12.0f}, "SAMPLE", 8.5f);
    drawCaption(g, {238.0f, 32.0f, 50.0f, 12.0f}, "PATTERN", 8.5f);
    drawCaption(g, {404.0f, 11.0f, 60.0f, 12.0f}, "MEMORY", 8.5f);
    drawCaption(g, {404.0f, 32.0f, 60.0f, 12.0f}, "MEMORY", 8.5f);
    drawDarkField(g, {289.0f, 11.0f, 112.0f, 13.0f});
    drawDarkField(g, {289.0f, 32.0f, 112.0f, 13.0f});
    // Right-aligned to end at x 460, 2 pixels before its field; both boxes have their middle at y
    // 67.
    drawCaption(g, {420.0f, 60.0f, 40.0f, 14.0f}, "BPM", 10.0f, juce::Justification::centredRight);
    drawDarkField(g, {462.0f, 57.0f, 50.0f, 20.0f});
    // The tabs stand on a line that runs across the strip.
    g.setColour(kShadow);
    g.fillRect(area.getX(), area.getBottom() - 1.0f, area.getWidth(), 1.0f);
}

void drawTab(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& word, bool current)
{
    juce::Path shape;
    // Only the top corners are rounded. The full height from half a pixel down runs past the
    // area's bottom, so the tab gets no closing curve there.
    shape.addRoundedRectangle(area.getX() + 0.5f, area.getY() + 0.5f, area.getWidth() - 1.0f,
                              area.getHeight(), 4.0f, 4.0f, true, true, false, false);
    g.setColour(kShadow);
    g.fillPath(shape);
    // Trims the left, right and top but not the bottom, so the rim stays open below. A 60 by 20
    // tab at the origin has its face from x 1.5 to 58.5 and y 1.5 to 20.
    const auto inner = area.reduced(1.5f, 0.0f).withTrimmedTop(1.5f);
    juce::Path face;
    face.addRoundedRectangle(inner.getX(), inner.getY(), inner.getWidth(), inner.getHeight(), 3.0f, 3.0f,
                             true, true, false, false);
    const auto top = current ? kAmber : juce::Colour(0xff3a3d42);
    const auto bottom = current ? juce::Colour(0xffd89600) : juce::Colour(0xff2a2c30);
    g.setGradientFill(juce::ColourGradient(top, 0.0f, inner.getY(), bottom, 0.0f, inner.getBottom(), false));
    g.fillPath(face);
    g.setColour(current ? juce::Colour(0xfffff0c8) : juce::Colour(0xff4a4e55));
    // The 3-pixel inset equals the corner radius, so the highlight covers just the flat part of
    // the top.
    g.fillRect(inner.getX() + 3.0f, inner.getY(), inner.getWidth() - 6.0f, 1.0f);
    g.setFont(juce::Font("DejaVu Sans", 10.5f, juce::Font::bold));
    g.setColour(current ? juce::Colour(0xff201600) : juce::Colour(0xffa8aaad));
    g.drawText(word, inner, juce::Justification::centred, false);
}

void drawConnectionLamp(juce::Graphics& g, juce::Rectangle<float> area, bool connected)
{
    // The lamp has a fixed size and ends at y + 21, the word at y + 34, so a lower area would be
    // overdrawn.
    const auto lamp = juce::Rectangle<float>(area.getCentreX() - 9.0f, area.getY() + 3.0f, 18.0f, 18.0f);
    g.setColour(kShadow);
    g.fillEllipse(lamp);
    const auto glass = lamp.reduced(2.0f);
    const auto centre = connected ? juce::Colour(0xffffe9a8) : juce::Colour(0xff4a4538);
    const auto edge = connected ? kAmber : juce::Colour(0xff2a2620);
    // A radial gradient starting 2 pixels above the middle. Its radius runs to the corner of the
    // glass's box, about 11.4 pixels, while the glass reaches at most 9, so the pure edge colour
    // is not quite reached.
    g.setGradientFill(juce::ColourGradient(centre, glass.getCentreX(), glass.getCentreY() - 2.0f, edge,
                                           glass.getRight(), glass.getBottom(), true));
    g.fillEllipse(glass);
    g.setFont(juce::Font("DejaVu Sans", 6.5f, juce::Font::bold));
    g.setColour(connected ? kAmber : juce::Colour(0xff8a8c90));
    // Whole-number bounds are needed here; the word stays on one line and may be squeezed to 80
    // percent of its width.
    g.drawFittedText(
        "CONNECTED",
        juce::Rectangle<float>(area.getX(), area.getY() + 24.0f, area.getWidth(), 10.0f).toNearestInt(),
        juce::Justification::centred, 1, 0.8f);
}

void drawStepButton(juce::Graphics& g, juce::Rectangle<float> area, bool plus)
{
    drawWordButton(g, area, juce::String(), false, false);
    g.setColour(juce::Colour(0xffd0d2d4));
    const auto centre = area.getCentre();
    // Both signs share this bar; a plus adds the same 8 by 1.5 bar upright through the same
    // centre.
    g.fillRect(centre.x - 4.0f, centre.y - 0.75f, 8.0f, 1.5f);
    if (plus)
        g.fillRect(centre.x - 0.75f, centre.y - 4.0f, 1.5f, 8.0f);
}
} // namespace imagegen
