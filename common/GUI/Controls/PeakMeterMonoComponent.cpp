/*
 * Paints one level on a fixed scale and repaints itself whenever the level is set. The coloured
 * zones are peeled off from the top down, each one lowering top to its own threshold.
 */
#include "common/GUI/Controls/PeakMeterMonoComponent.h"

PeakMeterMonoComponent::PeakMeterMonoComponent(bool horizontal) : m_horizontal(horizontal) {}

PeakMeterMonoComponent::~PeakMeterMonoComponent() = default;

void PeakMeterMonoComponent::setPeakLevel(float level)
{
    m_peakLevel = level;
    repaint();
}

int PeakMeterMonoComponent::valueToX(float level) const
{
    // The scale spans 63.5 dB from -60. At a width of 127, level 0 lands at 120 and level 3.5 at
    // 127.
    return static_cast<int>((60.0f + level) * static_cast<float>(getWidth()) / 63.5f);
}

int PeakMeterMonoComponent::valueToY(float level) const
{
    return static_cast<int>((60.0f + level) * static_cast<float>(getHeight()) / 63.5f);
}

void PeakMeterMonoComponent::paint(juce::Graphics& g)
{
    if (m_horizontal)
    {
        const int height = getHeight();
        float top = m_peakLevel;
        if (m_peakLevel >= 0.0f)
        {
            g.setColour(juce::Colours::red);
            g.fillRect(valueToX(0.0f), 0, valueToX(m_peakLevel) - valueToX(0.0f), height);
            top = 0.0f;
        }
        if (top >= -12.0f)
        {
            g.setColour(juce::Colours::yellow);
            g.fillRect(valueToX(-12.0f), 0, valueToX(top) - valueToX(-12.0f), height);
            top = -12.0f;
        }
        if (valueToX(top) > 0)
        {
            g.setColour(juce::Colours::greenyellow);
            g.fillRect(0, 0, valueToX(top), height);
        }
    }
    // The outline comes last because its colour is translucent and has to lie over the bar.
    g.setColour(juce::Colour(kOutlineColour));
    g.drawRect(getLocalBounds(), 1);
}

void PeakMeterMonoComponent::resized() {}
