#pragma once

#include "common/GUI/SamplePage/SampleParameterKnob.h"

/** The Tune knob: its values show the tune of a fixed table, finer near the centre. */
class SamplePitchParameterKnob : public SampleParameterKnob
{
public:
    explicit SamplePitchParameterKnob(const juce::String& name);

    juce::String getTextFromValue(double value) override;
    double getValueFromText(const juce::String& text) override;

    /** The tune shown for each knob value. */
    static const int (&m_tuneParameterTable)[128];

    static juce::String tuneText(double value);
    static double tuneValue(const juce::String& text);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SamplePitchParameterKnob)
};
