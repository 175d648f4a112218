/*
 * Paints a page background in three strips, top, repeating row and bottom, plus the field and
 * arrow button of a pop-up box. The strips together form a sunken well: dark on its upper and left
 * edges, light on its right and lower ones. All three take the well's left and right limits from
 * the same two constants, so a change there moves every edge together.
 */
#include "imagegen/EffectPageDrawing.h"

#include "imagegen/Palette.h"
#include "imagegen/PanelDrawing.h"

namespace imagegen
{
namespace
{
using palette::kCharcoal;
using palette::kCharcoalDark;
using palette::kShadow;
const juce::Colour kPanel(0xff292c30);
const juce::Colour kHighlight(0xff474b52);
const juce::Colour kWell(0xff1d1f22);

/** The well of the parameter panel spans x 5 ... 550, one pixel round the viewport. */
constexpr float kWellLeft = 5.0f;
constexpr float kWellRight = 550.0f;

// Takes only y and height from the rows; x comes straight from the constants, so the strips line
// up when drawn from x zero. The side lines cover columns 5 and 549, inside the well's 545 pixels.
void drawWellSides(juce::Graphics& g, juce::Rectangle<float> rows)
{
    g.setColour(kWell);
    g.fillRect(kWellLeft, rows.getY(), kWellRight - kWellLeft, rows.getHeight());
    g.setColour(kShadow);
    g.fillRect(kWellLeft, rows.getY(), 1.0f, rows.getHeight());
    g.setColour(kHighlight);
    g.fillRect(kWellRight - 1.0f, rows.getY(), 1.0f, rows.getHeight());
}
} // namespace

void drawBackgroundEffectTop(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    // The background covers rows 0 to 111 only; row 112 is painted separately below as the well's
    // edge.
    drawPanelBackground(g, area.withHeight(112.0f));
    const float x = area.getX(), y = area.getY();
    drawCaption(g, {x + 24.0f, y + 12.0f, 80.0f, 12.0f}, "EFFECT", 9.0f);
    drawCaption(g, {x + 123.0f, y + 12.0f, 153.0f, 12.0f}, "EFFECT TYPE", 9.0f);
    drawCaption(g, {x + 303.0f, y + 12.0f, 153.0f, 12.0f}, "KNOB 1 ASSIGN", 9.0f);
    drawCaption(g, {x + 303.0f, y + 48.0f, 153.0f, 12.0f}, "KNOB 2 ASSIGN", 9.0f);
    drawCaption(g, {x + 20.0f, y + 96.0f, 200.0f, 12.0f}, "PARAMETERS", 9.0f);
    // The upper edge of the well.
    g.setColour(kPanel);
    // Panel colour goes across the full width first, so it stays visible left and right of the
    // shorter shadow line.
    g.fillRect(x, y + 112.0f, area.getWidth(), 1.0f);
    g.setColour(kShadow);
    g.fillRect(x + kWellLeft, y + 112.0f, kWellRight - kWellLeft, 1.0f);
}

void drawBackgroundEffectLoop(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    g.setColour(kPanel);
    g.fillRect(area);
    drawWellSides(g, area);
}

void drawBackgroundEffectBottom(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    g.setColour(kPanel);
    g.fillRect(area);
    const float y = area.getY();
    // One more row of the well, then its lower edge.
    drawWellSides(g, area.withHeight(1.0f));
    g.setColour(kHighlight);
    // The lower edge lies directly under the single well row, so the strip needs at least three
    // rows to keep its last line separate.
    g.fillRect(kWellLeft, y + 1.0f, kWellRight - kWellLeft, 1.0f);
    g.setColour(kShadow);
    g.fillRect(area.getX(), area.getBottom() - 1.0f, area.getWidth(), 1.0f);
}

void drawPopupFxTypeBackground(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    drawLightField(g, area);
}

void drawPopupParameterButton(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    const auto face = area.reduced(0.5f);
    g.setColour(kShadow);
    g.fillRoundedRectangle(face, 2.5f);
    const auto inner = face.reduced(1.0f);
    g.setGradientFill(juce::ColourGradient(kCharcoal.brighter(0.15f), 0.0f, inner.getY(), kCharcoalDark, 0.0f,
                                           inner.getBottom(), false));
    g.fillRoundedRectangle(inner, 2.0f);
    const auto centre = inner.getCentre();
    juce::Path arrow;
    // The triangle is 8 wide and 5 high, and its tip has the larger y, so it points down.
    arrow.addTriangle(centre.x - 4.0f, centre.y - 2.0f, centre.x + 4.0f, centre.y - 2.0f, centre.x,
                      centre.y + 3.0f);
    g.setColour(juce::Colour(0xffc8cacc));
    g.fillPath(arrow);
}
} // namespace imagegen
