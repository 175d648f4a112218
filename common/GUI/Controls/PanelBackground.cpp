#include "common/GUI/Controls/PanelBackground.h"

#include "common/Core/DoubleDensityImage.h"

void PanelBackground::draw(juce::Graphics& g, const juce::Image& top, const juce::Image& loop,
                           const juce::Image& bottom, int height)
{
    if (top.isValid())
        DoubleDensityImage::drawAt(g, top, 0, 0);
    if (bottom.isValid())
        DoubleDensityImage::drawAt(g, bottom, 0, height - bottom.getHeight());
    if (loop.isValid())
        for (int y = top.getHeight(); y < height - bottom.getHeight(); ++y)
            DoubleDensityImage::drawAt(g, loop, 0, y);
}
