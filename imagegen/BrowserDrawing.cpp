/*
 * Paints the background of a column in three strips stacked from top to bottom, and a small page
 * icon. The strips share one frame: the top strip draws its upper line on its last row, the loop
 * strip its sides, the bottom strip its lower line on its first row. The frame's x ignores the
 * area, so the strips must start at x zero to fit.
 */
#include "imagegen/BrowserDrawing.h"

#include "imagegen/PanelDrawing.h"

namespace imagegen
{
namespace
{
const juce::Colour kShadow(0xff101113);
const juce::Colour kColumnTop(0xff2e3136);
const juce::Colour kColumn(0xff2a2d31);
const juce::Colour kTreeField(0xff1b1c1f);
constexpr float kTreeX = 10.0f;
constexpr float kTreeWidth = 218.0f;
} // namespace

void drawBackgroundBrowserTop(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    g.setGradientFill(
        juce::ColourGradient(kColumnTop, 0.0f, area.getY(), kColumn, 0.0f, area.getBottom(), false));
    g.fillRect(area);
    g.setColour(juce::Colour(0xff464a51));
    g.fillRect(area.getX(), area.getY(), area.getWidth(), 1.0f);
    drawCaption(g, {170.0f, 12.0f, 62.0f, 16.0f}, "Auto Preview", 9.5f);
    // The top of the frame around the tree.
    g.setColour(kShadow);
    g.fillRect(kTreeX, area.getBottom() - 1.0f, kTreeWidth, 1.0f);
}

void drawBackgroundBrowserLoop(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    // Nothing here varies with y, so strips of any height repeat without a seam.
    g.setColour(kColumn);
    g.fillRect(area);
    g.setColour(kShadow);
    g.fillRect(kTreeX, area.getY(), 1.0f, area.getHeight());
    // The right line takes the last column inside the width: 10 + 218 - 1 = 227, leaving columns
    // 11 to 226 for the field.
    g.fillRect(kTreeX + kTreeWidth - 1.0f, area.getY(), 1.0f, area.getHeight());
    g.setColour(kTreeField);
    g.fillRect(kTreeX + 1.0f, area.getY(), kTreeWidth - 2.0f, area.getHeight());
}

void drawBackgroundBrowserBottom(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    g.setColour(kColumn);
    g.fillRect(area);
    g.setColour(kShadow);
    g.fillRect(kTreeX, area.getY(), kTreeWidth, 1.0f);
    g.fillRect(area.getX(), area.getBottom() - 1.0f, area.getWidth(), 1.0f);
}

void drawFileIcon(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour band,
                  const juce::String& letter)
{
    // Half-pixel insets centre the 1-pixel outline on whole pixels when the area has whole
    // coordinates.
    const auto page = area.reduced(1.5f, 0.5f);
    juce::Path outline;
    outline.startNewSubPath(page.getX(), page.getY());
    outline.lineTo(page.getRight() - 3.0f, page.getY());
    outline.lineTo(page.getRight(), page.getY() + 3.0f);
    outline.lineTo(page.getRight(), page.getBottom());
    outline.lineTo(page.getX(), page.getBottom());
    outline.closeSubPath();
    g.setColour(juce::Colour(0xffd8d9d4));
    g.fillPath(outline);
    g.setColour(kShadow);
    g.strokePath(outline, juce::PathStrokeType(1.0f));
    g.setColour(band);
    g.fillRect(page.getX() + 1.0f, page.getBottom() - 7.0f, page.getWidth() - 1.5f, 6.0f);
    g.setColour(juce::Colours::white);
    g.setFont(juce::Font("DejaVu Sans", 6.5f, juce::Font::bold));
    // The text box reaches half a pixel beyond the band above and below, so both share one middle,
    // 4 above the page's bottom.
    g.drawText(letter, juce::Rectangle<float>(page.getX(), page.getBottom() - 7.5f, page.getWidth(), 7.0f),
               juce::Justification::centred, false);
}
} // namespace imagegen
