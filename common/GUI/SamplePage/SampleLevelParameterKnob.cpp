#include "common/GUI/SamplePage/SampleLevelParameterKnob.h"

#include <algorithm>

#include "common/Core/Host.h"
#include "common/Core/StringTable.h"
#include "common/GUI/Controls/ParameterValueTables.h"

const double (&SampleLevelParameterKnob::m_dbValue)[128] = ParameterValueTables::kLevelDbTable;

SampleLevelParameterKnob::SampleLevelParameterKnob(const juce::String& name) : SampleParameterKnob(name)
{
    updateLabel();
}

juce::String SampleLevelParameterKnob::getTextFromValue(double value)
{
    const auto* host = CTBXSingleton<Host>::sm_pInstance;
    return levelText(host != nullptr ? host->getStringTable() : nullptr, value);
}

double SampleLevelParameterKnob::getValueFromText(const juce::String& text)
{
    return levelValue(text);
}

juce::String SampleLevelParameterKnob::levelText(const StringTable* table, double value)
{
    const int index = value != value ? 0 : static_cast<int>(std::clamp(value, 0.0, 127.0));
    if (table == nullptr)
        return juce::String(index);
    return table->getString("AmpLevel", static_cast<unsigned int>(index));
}

double SampleLevelParameterKnob::levelValue(const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.startsWithIgnoreCase("-inf"))
        return 0.0;
    const double level = trimmed.getDoubleValue();
    if (level == 0.0)
        return 101.0;
    if (level < -74.0)
        return 0.0;
    for (int i = 1; i < 128; ++i)
        if (m_dbValue[i] >= level)
            return i;
    return 127.0;
}
