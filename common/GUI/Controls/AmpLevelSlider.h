#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A slider over the 0-127 level parameter that shows the level in dB from
    the parameter string table and accepts it in dB. */
class AmpLevelSlider : public juce::Slider
{
public:
    explicit AmpLevelSlider(const juce::String& name);
    ~AmpLevelSlider() override;

    double getValueFromText(const juce::String& text) override;
    juce::String getTextFromValue(double value) override;

    /** The level in dB of each parameter value; index 0 stands for minus infinity. */
    static const double (&m_dbValue)[128];

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AmpLevelSlider)
};
