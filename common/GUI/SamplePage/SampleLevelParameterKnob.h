#pragma once

#include "common/GUI/SamplePage/SampleParameterKnob.h"

class StringTable;

/** The Level knob: its values show levels in dB from the parameter string table. */
class SampleLevelParameterKnob : public SampleParameterKnob
{
public:
    explicit SampleLevelParameterKnob(const juce::String& name);

    juce::String getTextFromValue(double value) override;
    double getValueFromText(const juce::String& text) override;

    /** The level in dB of each knob value; index 0 stands for minus infinity. */
    static const double (&m_dbValue)[128];

    /** The text of a value from the "AmpLevel" list of the table, or the
        index as a number without a table. */
    static juce::String levelText(const StringTable* table, double value);
    static double levelValue(const juce::String& text);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SampleLevelParameterKnob)
};
