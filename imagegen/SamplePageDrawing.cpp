/*
 * Draws still artwork for the sample page, the same for every frame number. The value box follows
 * the area it is given, while the panel's captions and fields sit at fixed pixels, so that panel
 * must be drawn with its area at the origin.
 */
#include "imagegen/SamplePageDrawing.h"

#include "imagegen/PanelDrawing.h"

namespace imagegen
{
void drawSampleParameterKnobLabel(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    g.setColour(juce::Colour(0xff101113));
    g.fillRoundedRectangle(area, 2.0f);
    const auto face = area.reduced(1.0f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xffd8d9d4), 0.0f, face.getY(),
                                           juce::Colour(0xffc4c6c0), 0.0f, face.getBottom(), false));
    g.fillRoundedRectangle(face, 1.5f);
    g.setColour(juce::Colour(0xff8a8c88));
    // Inset by a pixel at each end, so the line stays off the rounded corners.
    g.fillRect(face.getX() + 1.0f, face.getY(), face.getWidth() - 2.0f, 1.0f);
    g.setColour(juce::Colour(0xff4a4e55));
    g.fillRect(area.getX() + 2.0f, area.getBottom() - 1.0f, area.getWidth() - 4.0f, 1.0f);
}

void drawBackgroundSampleParameterEdit(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    drawPanelBackground(g, area);
    // The key and the sample name.
    drawCaption(g, {28.0f, 16.0f, 80.0f, 16.0f}, "SAMPLE", 11.0f);
    drawDarkField(g, {108.0f, 12.0f, 44.0f, 26.0f});
    drawLightField(g, {24.0f, 46.0f, 106.0f, 26.0f});
    // The pitch/time mode.
    drawCaption(g, {158.0f, 6.0f, 60.0f, 12.0f}, "MODE", 9.0f);
    // Knob names sit above each knob's value box.
    struct Caption
    {
        float x, y;
        const char* text;
    };
    // Each pair is shifted by (+1, -1) when drawn: SEMITONE at (227, 46) gets a caption box at
    // (228, 45).
    const Caption knobs[] = {{227, 46, "SEMITONE"}, {227, 84, "TUNE"}, {337, 46, "PAN"},
                             {337, 84, "VELO INT"}, {337, 8, "LEVEL"}, {447, 8, "DECAY"},
                             {447, 46, "RELEASE"}};
    for (const auto& c : knobs)
        drawCaption(g, {c.x + 1.0f, c.y - 1.0f, 56.0f, 11.0f}, c.text, 9.0f);
    // Here y is the caption's lower edge: LOOP at 19 fills rows 8 to 19.
    const Caption switches[] = {{229, 19, "LOOP"}, {283, 19, "REVERSE"}, {449, 95, "FX"}};
    for (const auto& c : switches)
        drawCaption(g, {c.x, c.y - 11.0f, 50.0f, 11.0f}, c.text, 9.0f, juce::Justification::centred);
}
} // namespace imagegen
