#include "imagegen/SamplePageDrawing.h"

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
    g.fillRect(face.getX() + 1.0f, face.getY(), face.getWidth() - 2.0f, 1.0f);
    g.setColour(juce::Colour(0xff4a4e55));
    g.fillRect(area.getX() + 2.0f, area.getBottom() - 1.0f, area.getWidth() - 4.0f, 1.0f);
}
} // namespace imagegen
