#include "imagegen/PatternPageDrawing.h"

#include "imagegen/Palette.h"
#include "imagegen/PanelDrawing.h"

namespace imagegen
{
namespace
{
using palette::kAmber;
using palette::kCharcoal;
using palette::kCharcoalDark;
using palette::kShadow;

// The table's frame, one pixel outside the table (x 112, y 20, width 423).
constexpr float kFrameLeft = 111.0f;
constexpr float kFrameRight = 535.0f;
constexpr float kFrameTop = 19.0f;
const juce::Colour kPanel(0xff2a2d31);
const juce::Colour kHighlight(0xff464a51);

/** The flat page ground of one band of rows. */
void fillGround(juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour(kPanel);
    g.fillRect(area);
}

/** The frame's two sides over the rows of an area. */
void drawFrameSides(juce::Graphics& g, juce::Rectangle<float> area, float top)
{
    g.setColour(kShadow);
    g.fillRect(kFrameLeft, top, 1.0f, area.getBottom() - top);
    g.setColour(kHighlight);
    g.fillRect(kFrameRight, top, 1.0f, area.getBottom() - top);
}
} // namespace

void drawBackgroundPatternTop(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff2e3136), 0.0f, area.getY(), kPanel, 0.0f,
                                           area.getBottom(), false));
    g.fillRect(area);
    g.setColour(kHighlight);
    g.fillRect(area.getX(), area.getY(), area.getWidth(), 1.0f);

    // The button groups of the left column.
    drawCaption(g, {24.0f, 14.0f, 80.0f, 12.0f}, "DEVICE", 9.0f);
    drawCaption(g, {24.0f, 76.0f, 80.0f, 12.0f}, "PATTERN FILE", 9.0f);
    drawCaption(g, {24.0f, 138.0f, 80.0f, 12.0f}, "MIDI FILE", 9.0f);

    // The two channel fields, with their captions.
    drawCaption(g, {16.0f, 224.0f, 88.0f, 12.0f}, "GLOBAL MIDI CH", 9.0f);
    drawDarkField(g, {14.0f, 239.0f, 84.0f, 20.0f});
    drawCaption(g, {16.0f, 276.0f, 88.0f, 12.0f}, "KEYBOARD MIDI CH", 9.0f);
    drawDarkField(g, {14.0f, 291.0f, 84.0f, 20.0f});

    // A thin amber accent beside the table and the frame's top.
    g.setColour(kAmber);
    g.fillRect(104.0f, kFrameTop + 1.0f, 2.0f, 24.0f);
    g.setColour(kShadow);
    g.fillRect(kFrameLeft, kFrameTop, kFrameRight - kFrameLeft + 1.0f, 1.0f);
    drawFrameSides(g, area, kFrameTop);
}

void drawBackgroundPatternLoop(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    fillGround(g, area);
    drawFrameSides(g, area, area.getY());
}

void drawBackgroundPatternBottom(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    fillGround(g, area);
    // The table ends at the top row of this image.
    g.setColour(kHighlight);
    g.fillRect(kFrameLeft, area.getY(), kFrameRight - kFrameLeft + 1.0f, 1.0f);
    g.setColour(juce::Colour(0xff222427));
    g.fillRect(area.getX(), area.getBottom() - 2.0f, area.getWidth(), 1.0f);
    g.setColour(kShadow);
    g.fillRect(area.getX(), area.getBottom() - 1.0f, area.getWidth(), 1.0f);
}

void drawBackgroundAbout(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    // A light card: dark ink reads on it at the version box and the notice strip.
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xffe6e7e3), 0.0f, area.getY(),
                                           juce::Colour(0xffcfd1cc), 0.0f, area.getBottom(), false));
    g.fillRect(area);

    // The charcoal band with the product name, between the two calm areas.
    const juce::Rectangle<float> band(area.getX(), 36.0f, area.getWidth(), 148.0f);
    g.setGradientFill(
        juce::ColourGradient(kCharcoal, 0.0f, band.getY(), kCharcoalDark, 0.0f, band.getBottom(), false));
    g.fillRect(band);
    g.setColour(kAmber);
    g.fillRect(band.getX(), band.getY(), band.getWidth(), 2.0f);
    g.fillRect(band.getX(), band.getBottom() - 2.0f, band.getWidth(), 2.0f);

    // A row of grains: small amber dots growing to the right.
    for (int i = 0; i < 24; ++i)
    {
        const float size = 2.0f + static_cast<float>(i % 6);
        const float x = 28.0f + static_cast<float>(i) * 12.5f;
        const float y = 60.0f + static_cast<float>((i * 7) % 11);
        g.setColour(kAmber.withAlpha(0.35f + 0.025f * static_cast<float>(i)));
        g.fillEllipse(x, y, size, size);
    }

    g.setFont(juce::Font("DejaVu Sans", 30.0f, juce::Font::bold));
    g.setColour(juce::Colour(0xfff2f2f0));
    g.drawText("vexaGRAINBOX", juce::Rectangle<float>(0.0f, 92.0f, area.getWidth(), 40.0f),
               juce::Justification::centred, false);
    g.setFont(juce::Font("DejaVu Sans", 14.0f, juce::Font::bold));
    g.setColour(kAmber);
    g.drawText("EDITOR", juce::Rectangle<float>(0.0f, 134.0f, area.getWidth(), 20.0f),
               juce::Justification::centred, false);
}
} // namespace imagegen
