/*
 * Paints the two states of a switch from one shared body, changing only the colours and the lamp's
 * opacity, so nothing moves when the state changes.
 */
#include "imagegen/ButtonDrawing.h"
#include "imagegen/Palette.h"

namespace imagegen
{
namespace
{
using palette::kAmber;
using palette::kAmberDark;
using palette::kCharcoal;
using palette::kCharcoalDark;
using palette::kShadow;

/** The switch body: a rounded face, a 1-pixel highlight under its top edge and
    a shadow line along its bottom edge. */
void drawFace(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour top, juce::Colour bottom,
              juce::Colour highlight)
{
    const auto face = area.reduced(0.5f);
    g.setColour(kShadow);
    // The shadow fills the whole face first; the smaller gradient then covers all but a 1-pixel
    // rim.
    g.fillRoundedRectangle(face, 3.0f);
    const auto inner = face.reduced(1.0f);
    g.setGradientFill(juce::ColourGradient(top, 0.0f, inner.getY(), bottom, 0.0f, inner.getBottom(), false));
    g.fillRoundedRectangle(inner, 2.5f);
    g.setColour(highlight);
    // Stops 2 pixels short of each side to keep off the rounded corners.
    g.fillRect(inner.getX() + 2.0f, inner.getY(), inner.getWidth() - 4.0f, 1.0f);
}
} // namespace

void drawButtonOn(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    drawFace(g, area, kAmber, kAmberDark, juce::Colour(0xfffff0c8));
    // Leaves a bar 3 pixels high at any button height and 40 percent of the width: 30 by 20 gives
    // 12 by 3.
    const auto lamp = area.reduced(area.getWidth() * 0.3f, area.getHeight() * 0.5f - 1.5f);
    g.setColour(juce::Colour(0xfffff4d8));
    g.fillRoundedRectangle(lamp, 1.5f);
}

void drawButtonOff(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    drawFace(g, area, kCharcoal, kCharcoalDark, juce::Colour(0xff4a4e55));
    const auto lamp = area.reduced(area.getWidth() * 0.3f, area.getHeight() * 0.5f - 1.5f);
    g.setColour(kAmber.withAlpha(0.25f));
    g.fillRoundedRectangle(lamp, 1.5f);
}
} // namespace imagegen
