/*
 * Paints a level as up to three adjoining rectangles, working from the highest zone down. Each
 * threshold passed lowers top to that threshold, so the next zone ends where the previous one
 * began. The pixel positions use the size that resized() last stored.
 */
#include "common/GUI/Controls/PeakMeterBar.h"

PeakMeterBar::PeakMeterBar(int minimum, int maximum, int scaleStep)
    : m_minimum(minimum), m_maximum(maximum), m_scaleStep(scaleStep), m_width(juce::jmax(0, getWidth())),
      m_height(juce::jmax(0, getHeight()))
{
}

PeakMeterBar::~PeakMeterBar() = default;

int PeakMeterBar::valueToX(float level) const
{
    if (m_maximum == m_minimum)
        return 0;
    // In a range of -60 to 6 with a width of 200, level -27 gives 33 / 66 * 200 = 100.
    return static_cast<int>((level - static_cast<float>(m_minimum)) /
                            static_cast<float>(m_maximum - m_minimum) * static_cast<float>(m_width));
}

void PeakMeterBar::paint(juce::Graphics& g)
{
    float top = m_level;
    if (m_level > m_redThreshold)
    {
        g.setColour(juce::Colour(kRedColour));
        g.fillRect(valueToX(m_redThreshold), 0, valueToX(m_level) - valueToX(m_redThreshold), m_height);
        top = m_redThreshold;
    }
    if (m_level > m_yellowThreshold)
    {
        g.setColour(juce::Colour(kYellowColour));
        g.fillRect(valueToX(m_yellowThreshold), 0, valueToX(top) - valueToX(m_yellowThreshold), m_height);
        top = m_yellowThreshold;
    }
    // A level at or below the minimum gives no positive length, so no bar is drawn.
    if (valueToX(top) > 0)
    {
        g.setColour(m_barColour);
        g.fillRect(0, 0, valueToX(top), m_height);
    }
}

void PeakMeterBar::resized()
{
    m_width = juce::jmax(0, getWidth());
    m_height = juce::jmax(0, getHeight());
}
