/*
 * Supplies the shared building blocks of the panels: word buttons, panel faces, captions and
 * sunken fields. Each paints back to front, laying a dark shape first and a smaller face over it
 * so that the rim remains as an outline. They leave their colour and font set in the graphics
 * context, so a caller must set its own before drawing further.
 */
#include "imagegen/PanelDrawing.h"
#include "imagegen/Palette.h"

#include <cmath>

namespace imagegen
{
namespace
{
using palette::kAmber;
using palette::kAmberDark;
using palette::kCharcoal;
using palette::kCharcoalDark;
using palette::kShadow;
const juce::Colour kCaption(0xffc8cacc);

juce::Font captionFont(float height)
{
    return juce::Font("DejaVu Sans", height, juce::Font::bold);
}
} // namespace

// Lit selects the amber colours with dark text, pressed darkens whichever face was chosen; the two
// combine freely into four looks.
void drawWordButton(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& word, bool lit,
                    bool pressed)
{
    const auto face = area.reduced(0.5f);
    g.setColour(kShadow);
    g.fillRoundedRectangle(face, 3.0f);
    const auto inner = face.reduced(1.0f);
    auto top = lit ? kAmber : kCharcoal.brighter(0.15f);
    auto bottom = lit ? kAmberDark : kCharcoalDark;
    if (pressed)
    {
        top = top.darker(0.3f);
        bottom = bottom.darker(0.3f);
    }
    g.setGradientFill(juce::ColourGradient(top, 0.0f, inner.getY(), bottom, 0.0f, inner.getBottom(), false));
    g.fillRoundedRectangle(inner, 2.5f);
    // A pressed button loses its highlight and its word drops by one unit, so that it seems pushed
    // in.
    if (!pressed)
    {
        g.setColour(lit ? juce::Colour(0xfffff0c8) : juce::Colour(0xff4a4e55));
        g.fillRect(inner.getX() + 2.0f, inner.getY(), inner.getWidth() - 4.0f, 1.0f);
    }
    // A button 17 high gets the full 10; below 16 the text shrinks with the button.
    const float height = juce::jmin(10.0f, area.getHeight() - 6.0f);
    g.setFont(captionFont(height));
    g.setColour(lit ? juce::Colour(0xff201600) : kCaption);
    // Long words may wrap onto two lines and be squeezed to 70 percent of their width.
    g.drawFittedText(word, inner.translated(0.0f, pressed ? 1.0f : 0.0f).reduced(2.0f, 1.0f).toNearestInt(),
                     juce::Justification::centred, 2, 0.7f);
}

void drawPanelBackground(juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff2e3136), 0.0f, area.getY(),
                                           juce::Colour(0xff26282c), 0.0f, area.getBottom(), false));
    g.fillRect(area);
    g.setColour(juce::Colour(0xff464a51));
    g.fillRect(area.getX(), area.getY(), area.getWidth(), 1.0f);
    // Drawn last, so on an area one unit high this line covers the highlight.
    g.setColour(kShadow);
    g.fillRect(area.getX(), area.getBottom() - 1.0f, area.getWidth(), 1.0f);
}

// One line at the given height, neither shrunk nor ended with dots when too long.
void drawCaption(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, float height,
                 juce::Justification justification)
{
    g.setFont(captionFont(height));
    g.setColour(kCaption);
    g.drawText(text, area, justification, false);
}

void drawLightField(juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour(kShadow);
    g.fillRoundedRectangle(area, 2.0f);
    g.setColour(juce::Colour(0xffd4d5d0));
    g.fillRoundedRectangle(area.reduced(1.0f), 1.5f);
}

void drawDarkField(juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour(kShadow);
    g.fillRoundedRectangle(area, 2.0f);
    g.setColour(juce::Colour(0xff17181a));
    g.fillRoundedRectangle(area.reduced(1.0f), 1.5f);
    // The lighter line replaces the bottom rim and stops short of the rounded corners.
    g.setColour(juce::Colour(0xff3c4046));
    g.fillRect(area.getX() + 2.0f, area.getBottom() - 1.0f, area.getWidth() - 4.0f, 1.0f);
}

} // namespace imagegen
