/*
 * Draws the waveform editor's images: three background strips that stack into one panel, and the
 * faces of its small buttons. The strips share their columns and colours, so a change to the
 * graph's frame in one must be made in the other two as well. The button functions only choose
 * flags and words; the shared helpers above them do the painting, each laying dark rim, gradient
 * face and details in that order. Positions are taken from the given area, and the frame numbers
 * are ignored.
 */
#include "imagegen/WaveformDrawing.h"
#include "imagegen/Palette.h"

#include "imagegen/Captions.h"

namespace imagegen
{
namespace
{
using palette::kAmber;
using palette::kAmberDark;
using palette::kCharcoal;
using palette::kCharcoalDark;
using palette::kShadow;
const juce::Colour kPanelTop(0xff2c2f33);
// Also the flat ground of the loop and bottom strips, so the top strip's shade ends in the colour
// they go on with.
const juce::Colour kPanelBottom(0xff25282b);
const juce::Colour kHighlight(0xff474b52);
const juce::Colour kWell(0xff17191b);

/** The panel ground at a row: a faint shade from the top of the whole panel
    (rows 0 ... 60) and flat below it. */
void fillPanel(juce::Graphics& g, juce::Rectangle<float> area)
{
    // The shade spans whatever area is passed, so it must be the whole strip; a partial area would
    // squeeze the full range into it.
    g.setGradientFill(
        juce::ColourGradient(kPanelTop, 0.0f, area.getY(), kPanelBottom, 0.0f, area.getBottom(), false));
    g.fillRect(area);
}

/** A recessed well: shadow above and left, highlight below and right. */
void drawWell(juce::Graphics& g, juce::Rectangle<float> box)
{
    g.setColour(kWell);
    g.fillRect(box);
    // Both edge lines lie inside the box, so a 5-pixel meter groove keeps 3 dark rows between
    // them.
    g.setColour(kShadow);
    g.fillRect(box.getX(), box.getY(), box.getWidth(), 1.0f);
    g.setColour(kHighlight);
    g.fillRect(box.getX(), box.getBottom() - 1.0f, box.getWidth(), 1.0f);
}

/** A button face with its word. */
void drawWordButton(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& word, bool lit,
                    bool down)
{
    // Half a pixel here and one more for the inner face put the gradient 1.5 pixels inside the
    // area, with the shadow showing as the rim.
    const auto face = area.reduced(0.5f);
    g.setColour(kShadow);
    g.fillRoundedRectangle(face, 3.0f);
    const auto inner = face.reduced(1.0f);
    juce::Colour top = lit ? kAmber : kCharcoal;
    juce::Colour bottom = lit ? kAmberDark : kCharcoalDark;
    if (down)
    {
        top = top.darker(0.35f);
        bottom = bottom.darker(0.35f);
    }
    g.setGradientFill(juce::ColourGradient(top, 0.0f, inner.getY(), bottom, 0.0f, inner.getBottom(), false));
    g.fillRoundedRectangle(inner, 2.5f);
    // A pressed face gets no highlight line, so it looks sunk rather than raised.
    if (!down)
    {
        g.setColour(lit ? juce::Colour(0xfffff0c8) : kHighlight);
        g.fillRect(inner.getX() + 2.0f, inner.getY(), inner.getWidth() - 4.0f, 1.0f);
    }
    // Lit is tested first: dark ink on amber whether pressed or not. An unlit word is light grey
    // and turns amber while pressed.
    g.setColour(lit ? juce::Colour(0xff1a1206) : (down ? kAmber : juce::Colour(0xffc8cacd)));
    g.setFont(getCaptionFont(10.0f).boldened());
    // Only the word moves by a pixel when pressed; the face keeps its place.
    g.drawText(word, inner.translated(0.0f, down ? 1.0f : 0.0f), juce::Justification::centred, false);
}

/** A small square face. */
void drawSquare(juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto face = area.reduced(0.5f);
    g.setColour(kShadow);
    g.fillRoundedRectangle(face, 2.0f);
    const auto inner = face.reduced(1.0f);
    g.setGradientFill(
        juce::ColourGradient(kCharcoal, 0.0f, inner.getY(), kCharcoalDark, 0.0f, inner.getBottom(), false));
    g.fillRoundedRectangle(inner, 1.5f);
    g.setColour(kHighlight);
    g.fillRect(inner.getX() + 1.0f, inner.getY(), inner.getWidth() - 2.0f, 1.0f);
}

void drawSign(juce::Graphics& g, juce::Rectangle<float> area, bool plus)
{
    drawSquare(g, area);
    const auto c = area.getCentre();
    g.setColour(kAmber);
    // An 8 by 2 bar around the centre. In a 16-pixel square the centre is 8, so it covers columns
    // 4 to 12 and rows 7 to 9; the plus adds the same bar turned upright.
    g.fillRect(c.x - 4.0f, c.y - 1.0f, 8.0f, 2.0f);
    if (plus)
        g.fillRect(c.x - 1.0f, c.y - 4.0f, 2.0f, 8.0f);
}

void drawLamp(juce::Graphics& g, juce::Rectangle<float> area, bool lit)
{
    drawSquare(g, area);
    const auto lamp = area.reduced(4.0f);
    // The unlit lamp is amber at a fifth of its strength, so the charcoal square must be painted
    // first to show through as a dim glow.
    g.setColour(lit ? kAmber : kAmber.withAlpha(0.2f));
    g.fillRoundedRectangle(lamp, 1.5f);
    if (lit)
    {
        g.setColour(juce::Colour(0xfffff4d8));
        g.fillRect(lamp.getX() + 1.0f, lamp.getY(), lamp.getWidth() - 2.0f, 1.0f);
    }
}
} // namespace

void drawBackgroundWaveformTop(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    fillPanel(g, area);
    g.setColour(kHighlight);
    g.fillRect(area.getX(), area.getY(), area.getWidth(), 1.0f);
    // Everything below is an offset from the strip's own corner.
    const float x = area.getX(), y = area.getY();
    // The wells of the file name and the rate, and the meter grooves.
    drawWell(g, {x + 17.0f, y + 38.0f, 191.0f, 22.0f});
    drawWell(g, {x + 432.0f, y + 7.0f, 114.0f, 5.0f});
    drawWell(g, {x + 432.0f, y + 18.0f, 114.0f, 5.0f});
    drawCaption(g, "L", {x + 420.0f, y + 3.0f, 10.0f, 12.0f}, juce::Justification::centred);
    drawCaption(g, "R", {x + 420.0f, y + 14.0f, 10.0f, 12.0f}, juce::Justification::centred);
    // The captions of the three toggles, right of each.
    drawCaption(g, "PLAY SELECTION", {x + 238.0f, y + 41.0f, 84.0f, 16.0f}, juce::Justification::centredLeft,
                9.0f);
    drawCaption(g, "AUTO PLAY", {x + 344.0f, y + 41.0f, 84.0f, 16.0f}, juce::Justification::centredLeft,
                9.0f);
    drawCaption(g, "AUTO SCROLL", {x + 450.0f, y + 41.0f, 96.0f, 16.0f}, juce::Justification::centredLeft,
                9.0f);
    // The frame of the graph, which starts at row 60.
    g.setColour(kShadow);
    // The graph is 515 pixels wide from column 20; with one frame pixel on each side the line
    // starts at 19 and is 517 long.
    g.fillRect(x + 19.0f, y + 59.0f, 517.0f, 1.0f);
}

// Nothing here varies from row to row, so the strip can be repeated to any height without a
// visible seam.
void drawBackgroundWaveformLoop(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    g.setColour(kPanelBottom);
    g.fillRect(area);
    g.setColour(kShadow);
    g.fillRect(area.getX() + 19.0f, area.getY(), 1.0f, area.getHeight());
    g.setColour(kHighlight);
    // Column 535 is the first one right of the graph: 20 + 515.
    g.fillRect(area.getX() + 535.0f, area.getY(), 1.0f, area.getHeight());
    g.setColour(kWell);
    g.fillRect(area.getX() + 20.0f, area.getY(), 515.0f, area.getHeight());
}

void drawBackgroundWaveformBottom(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    g.setColour(kPanelBottom);
    g.fillRect(area);
    const float x = area.getX(), y = area.getY();
    g.setColour(kHighlight);
    // Closes the frame under the loop strip, with the same start and length as the shadow line
    // above the graph.
    g.fillRect(x + 19.0f, y, 517.0f, 1.0f);
    // The fields sit 8 rows below the graph; their text boxes get wells.
    drawWell(g, {x + 58.0f, y + 8.0f, 87.0f, 18.0f});
    drawWell(g, {x + 229.0f, y + 8.0f, 87.0f, 18.0f});
    drawWell(g, {x + 437.0f, y + 8.0f, 51.0f, 18.0f});
    // Each caption box has its well's top and height, so the text lines up with the field, and
    // ends 3 pixels before it: START ends at 14 + 41 = 55 and its well begins at 58.
    drawCaption(g, "START", {x + 14.0f, y + 8.0f, 41.0f, 18.0f}, juce::Justification::centredRight);
    drawCaption(g, "END", {x + 190.0f, y + 8.0f, 36.0f, 18.0f}, juce::Justification::centredRight);
    drawCaption(g, "BPM", {x + 398.0f, y + 8.0f, 36.0f, 18.0f}, juce::Justification::centredRight);
    g.setColour(kShadow);
    g.fillRect(x, area.getBottom() - 1.0f, area.getWidth(), 1.0f);
}

void drawButtonWaveformPlus(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    drawSign(g, area, true);
}

void drawButtonWaveformMinus(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    drawSign(g, area, false);
}

void drawButtonWaveformOn(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    drawLamp(g, area, true);
}

void drawButtonWaveformOff(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    drawLamp(g, area, false);
}

// The two flags are lit and down, so the four PLAY images cover every combination of them.
void drawButtonSamplePlayOn(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    drawWordButton(g, area, "PLAY", true, false);
}

void drawButtonSamplePlayOnDown(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    drawWordButton(g, area, "PLAY", true, true);
}

void drawButtonSamplePlayOff(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    drawWordButton(g, area, "PLAY", false, false);
}

void drawButtonSamplePlayOffDown(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    drawWordButton(g, area, "PLAY", false, true);
}

// SELECT, EDIT and PROCESS have no lit state; their pressed images differ by the darker face, the
// amber word and its shift.
void drawButtonSelect(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    drawWordButton(g, area, "SELECT", false, false);
}

void drawButtonSelectDown(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    drawWordButton(g, area, "SELECT", false, true);
}

void drawButtonEdit(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    drawWordButton(g, area, "EDIT", false, false);
}

void drawButtonEditDown(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    drawWordButton(g, area, "EDIT", false, true);
}

void drawButtonProcess(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    drawWordButton(g, area, "PROCESS", false, false);
}

void drawButtonProcessDown(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    drawWordButton(g, area, "PROCESS", false, true);
}
} // namespace imagegen
