#include "imagegen/IconDrawing.h"
#include "imagegen/Palette.h"

#include <iterator>

namespace imagegen
{
namespace
{
using palette::kAmber;
using palette::kAmberDark;
using palette::kCharcoal;
using palette::kCharcoalDark;
using palette::kShadow;

/** Heights of the grains, as parts of the tile's inner height. */
const float kGrainsLarge[] = {0.22f, 0.46f, 0.78f, 1.0f, 0.66f, 0.40f, 0.18f};
/** Small icons draw fewer grains on whole pixels, two wide, so that each
    stays a bar instead of melting into its neighbours. */
const float kGrainsSmall[] = {0.36f, 0.74f, 1.0f, 0.62f, 0.30f};
const float kGrainsTiny[] = {0.5f, 1.0f, 0.5f};
} // namespace

void drawApplicationIcon(juce::Graphics& g, juce::Rectangle<float> area, int, int)
{
    const float size = juce::jmin(area.getWidth(), area.getHeight());
    const auto square = area.withSizeKeepingCentre(size, size);
    const float unit = juce::jmax(1.0f, size / 64.0f);

    // The tile: a shadow edge, a face with a faint vertical shade and a
    // highlight line under its top edge.
    const auto tile = square.reduced(juce::jmax(0.5f, size / 32.0f));
    const float corner = size * 0.18f;
    g.setColour(kShadow);
    g.fillRoundedRectangle(tile, corner);
    const auto face = tile.reduced(unit);
    g.setGradientFill(
        juce::ColourGradient(kCharcoal, 0.0f, face.getY(), kCharcoalDark, 0.0f, face.getBottom(), false));
    g.fillRoundedRectangle(face, corner - unit);
    g.setColour(juce::Colour(0xff4a4e55));
    g.fillRect(face.getX() + corner * 0.75f, face.getY(), face.getWidth() - corner * 1.5f, unit);

    // The grains: rounded amber bars about the middle line, lit at the top.
    const auto field = face.reduced(face.getWidth() * 0.14f, face.getHeight() * 0.16f);
    g.setGradientFill(
        juce::ColourGradient(kAmber, 0.0f, field.getY(), kAmberDark, 0.0f, field.getBottom(), false));
    if (size >= 32.0f)
    {
        const int count = static_cast<int>(std::size(kGrainsLarge));
        const float pitch = field.getWidth() / static_cast<float>(count);
        const float barWidth = pitch * 0.62f;
        for (int i = 0; i < count; ++i)
        {
            const float height = juce::jmax(barWidth, field.getHeight() * kGrainsLarge[i]);
            const float x = field.getX() + pitch * static_cast<float>(i) + (pitch - barWidth) * 0.5f;
            g.fillRoundedRectangle(x, field.getCentreY() - height * 0.5f, barWidth, height, barWidth * 0.5f);
        }
        return;
    }
    const bool tiny = size < 20.0f;
    const float* heights = tiny ? kGrainsTiny : kGrainsSmall;
    const int count =
        tiny ? static_cast<int>(std::size(kGrainsTiny)) : static_cast<int>(std::size(kGrainsSmall));
    const int barWidth = 2;
    const int gap = tiny ? 2 : 1;
    const int total = count * barWidth + (count - 1) * gap;
    const int left = juce::roundToInt(square.getCentreX() - static_cast<float>(total) * 0.5f);
    const float middle = square.getCentreY();
    for (int i = 0; i < count; ++i)
    {
        const int height = juce::jmax(2, 2 * juce::roundToInt(field.getHeight() * heights[i] * 0.5f));
        g.fillRect(left + i * (barWidth + gap), juce::roundToInt(middle - static_cast<float>(height) * 0.5f),
                   barWidth, height);
    }
}
} // namespace imagegen
