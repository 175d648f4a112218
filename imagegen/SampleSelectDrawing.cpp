/*
 * Draws the sample select panel at fixed pixels, so the area must start at the origin; the
 * keyboard's recess is layered from the outside in, each fill leaving a rim of the one before.
 */
#include "imagegen/SampleSelectDrawing.h"

#include "imagegen/Palette.h"
#include "imagegen/PanelDrawing.h"

namespace imagegen
{
void drawBackgroundSampleSelect(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    drawPanelBackground(g, area);
    drawCaption(g, {24.0f, 12.0f, 64.0f, 13.0f}, "SAMPLE", 10.0f, juce::Justification::centred);
    // The keyboard's recess: a shadow frame two pixels around the keys.
    const juce::Rectangle<float> keys(118.0f, 20.0f, 316.0f, 63.0f);
    g.setColour(palette::kShadow);
    g.fillRoundedRectangle(keys.expanded(3.0f), 3.0f);
    g.setColour(palette::kCharcoalDark);
    g.fillRect(keys.expanded(1.0f));
    // At row 18 this line lies on the shadow rim, just above the dark ground that starts at row
    // 19.
    g.setColour(palette::kAmberDark.withAlpha(0.6f));
    g.fillRect(keys.getX(), keys.getY() - 2.0f, keys.getWidth(), 1.0f);
    drawCaption(g, {458.0f, 36.0f, 66.0f, 13.0f}, "AUDIO IN", 10.0f, juce::Justification::centred);
    drawCaption(g, {458.0f, 50.0f, 66.0f, 13.0f}, "THRU FX", 10.0f, juce::Justification::centred);
}
} // namespace imagegen
