/*
 * Converts between level knob positions and their text by delegating to ParameterValueTables, with
 * static helpers that work without a knob.
 */
#include "common/GUI/SamplePage/SampleLevelParameterKnob.h"

#include "common/Core/Host.h"
#include "common/GUI/Controls/ParameterValueTables.h"

// A reference to the shared table, not a copy; the array type keeps its length of 128.
const double (&SampleLevelParameterKnob::m_dbValue)[128] = ParameterValueTables::kLevelDbTable;

SampleLevelParameterKnob::SampleLevelParameterKnob(const juce::String& name) : SampleParameterKnob(name)
{
    updateLabel();
}

juce::String SampleLevelParameterKnob::getTextFromValue(double value)
{
    const auto* host = CTBXSingleton<Host>::sm_pInstance;
    // Without a host the conversion receives a null table, which levelText accepts.
    return levelText(host != nullptr ? host->getStringTable() : nullptr, value);
}

double SampleLevelParameterKnob::getValueFromText(const juce::String& text)
{
    return levelValue(text);
}

juce::String SampleLevelParameterKnob::levelText(const StringTable* table, double value)
{
    return ParameterValueTables::levelText(table, value);
}

double SampleLevelParameterKnob::levelValue(const juce::String& text)
{
    // Below the lowest step the knob goes to minus infinity.
    return ParameterValueTables::levelValue(text, 0.0);
}
