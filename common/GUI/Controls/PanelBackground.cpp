#include "common/GUI/Controls/PanelBackground.h"

#include "common/Core/DoubleDensityImage.h"

void PanelBackground::draw(juce::Graphics& g, const juce::Image& top, const juce::Image& loop,
                           const juce::Image& bottom, int height)
{
    // The loop image is stretched over its whole span in one draw. Drawn row
    // by row, each row's edges fall between device pixels wherever a unit is
    // not a whole number of them (1.5 pixels at Xft.dpi 144), and every
    // pixel that two rows share was covered twice by halves: what lies below
    // showed through in stripes. The span reaches one row under the top and
    // bottom images, which are drawn over it, so that the pixel they share
    // with the loop has nothing else below it either.
    if (loop.isValid())
    {
        const int from = juce::jmax(0, top.getHeight() - 1);
        const int to = juce::jmin(height, height - bottom.getHeight() + 1);
        if (to > from)
            DoubleDensityImage::draw(g, loop, 0, from, loop.getWidth(), to - from, 0, 0, loop.getWidth(),
                                     loop.getHeight());
    }
    if (top.isValid())
        DoubleDensityImage::drawAt(g, top, 0, 0);
    if (bottom.isValid())
        DoubleDensityImage::drawAt(g, bottom, 0, height - bottom.getHeight());
}
