#pragma once

#include "common/GUI/SamplePage/SampleParameterKnob.h"

/** The Pan knob: its values read L63 to CNT to R63. */
class SamplePanParameterKnob : public SampleParameterKnob
{
public:
    explicit SamplePanParameterKnob(const juce::String& name);

    juce::String getTextFromValue(double value) override;
    double getValueFromText(const juce::String& text) override;

    static juce::String panText(double value);
    static double panValue(const juce::String& text);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SamplePanParameterKnob)
};
