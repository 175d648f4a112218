#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A slider over the 0-127 tune parameter that shows and accepts the tune as
    the instrument displays it. */
class PitchSlider : public juce::Slider
{
public:
    explicit PitchSlider(const juce::String& name);
    ~PitchSlider() override;

    double getValueFromText(const juce::String& text) override;
    juce::String getTextFromValue(double value) override;

    /** The tune shown for each parameter value. */
    static const int (&m_tuneParameterTable)[128];

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PitchSlider)
};
