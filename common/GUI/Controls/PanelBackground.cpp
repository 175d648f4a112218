#include "common/GUI/Controls/PanelBackground.h"

void PanelBackground::draw(juce::Graphics& g, const juce::Image& top, const juce::Image& loop,
                           const juce::Image& bottom, int height)
{
    if (top.isValid())
        g.drawImageAt(top, 0, 0);
    if (bottom.isValid())
        g.drawImageAt(bottom, 0, height - bottom.getHeight());
    if (loop.isValid())
        for (int y = top.getHeight(); y < height - bottom.getHeight(); ++y)
            g.drawImageAt(loop, 0, y);
}
