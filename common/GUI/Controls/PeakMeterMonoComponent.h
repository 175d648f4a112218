#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A self-contained horizontal level meter from -60 dB to +3.5 dB in the named
    colours green-yellow, yellow and red, with a thin outline. */
class PeakMeterMonoComponent : public juce::Component
{
public:
    static constexpr juce::uint32 kOutlineColour = 0x80555555;

    explicit PeakMeterMonoComponent(bool horizontal);
    ~PeakMeterMonoComponent() override;

    void setPeakLevel(float level);
    float getPeakLevel() const { return m_peakLevel; }

    int valueToX(float level) const;
    int valueToY(float level) const;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    bool m_horizontal;
    float m_peakLevel = -60.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PeakMeterMonoComponent)
};
