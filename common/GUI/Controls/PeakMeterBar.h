#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A horizontal level bar in decibels: the bar colour up to the yellow
    threshold, yellow up to the red threshold, red above it. It draws no
    background; its owner repaints it after setting a level. */
class PeakMeterBar : public juce::Component
{
public:
    static constexpr juce::uint32 kYellowColour = 0xA0FFFF00;
    static constexpr juce::uint32 kRedColour = 0xA0FF0000;
    static constexpr juce::uint32 kDefaultBarColour = 0xA000FF00;

    PeakMeterBar(int minimum, int maximum, int scaleStep);
    ~PeakMeterBar() override;

    void SetValue(float level) { m_level = level; }
    float GetValue() const { return m_level; }
    void SetBarColour(juce::Colour colour) { m_barColour = colour; }

    /** The bar length of a level: its place in the range times the width. */
    int valueToX(float level) const;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    int m_minimum;
    int m_maximum;
    int m_scaleStep;
    float m_level = -60.0f;
    float m_redThreshold = 0.0f;
    float m_yellowThreshold = -12.0f;
    int m_width = 0;
    int m_height = 0;
    juce::Colour m_barColour{kDefaultBarColour};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PeakMeterBar)
};
