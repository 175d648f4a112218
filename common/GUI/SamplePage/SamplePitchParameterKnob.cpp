/*
 * Translates between knob positions 0 to 127 and the tune numbers of a fixed table, for the label
 * of the knob.
 */
#include "common/GUI/SamplePage/SamplePitchParameterKnob.h"

#include <algorithm>

#include "common/GUI/Controls/ParameterValueTables.h"

const int (&SamplePitchParameterKnob::m_tuneParameterTable)[128] = ParameterValueTables::kTuneParameterTable;

SamplePitchParameterKnob::SamplePitchParameterKnob(const juce::String& name) : SampleParameterKnob(name)
{
    setKnobImage("ParameterKnobCenter127", 127);
    // The base constructor filled the label with its own plain conversion, so the text is written
    // again here.
    updateLabel();
}

juce::String SamplePitchParameterKnob::getTextFromValue(double value)
{
    return tuneText(value);
}

double SamplePitchParameterKnob::getValueFromText(const juce::String& text)
{
    return tuneValue(text);
}

juce::String SamplePitchParameterKnob::tuneText(double value)
{
    const double shifted = value + 0.5;
    // NaN is unequal to itself and takes entry 0. Otherwise 63.6 becomes 64.1 and gives index 64,
    // and 127.9 is held at 127.
    const int index = shifted != shifted ? 0 : static_cast<int>(std::clamp(shifted, 0.0, 127.0));
    return juce::String(m_tuneParameterTable[index]);
}

double SamplePitchParameterKnob::tuneValue(const juce::String& text)
{
    const int tune = ParameterValueTables::typedTune(text);
    // The first entry not below the typed tune wins, which relies on a rising table.
    for (int i = 0; i < 128; ++i)
        if (tune <= m_tuneParameterTable[i])
            return i;
    return 64;
}
