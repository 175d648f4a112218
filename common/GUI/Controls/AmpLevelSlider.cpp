#include "common/GUI/Controls/AmpLevelSlider.h"

#include <algorithm>

#include "common/Core/Host.h"
#include "common/Core/StringTable.h"
#include "common/GUI/Controls/ParameterValueTables.h"

const double (&AmpLevelSlider::m_dbValue)[128] = ParameterValueTables::kLevelDbTable;

AmpLevelSlider::AmpLevelSlider(const juce::String& name) : juce::Slider(name) {}

AmpLevelSlider::~AmpLevelSlider() = default;

juce::String AmpLevelSlider::getTextFromValue(double value)
{
    const int index = std::isnan(value) ? 0 : static_cast<int>(std::clamp(value, 0.0, 127.0));
    const auto* host = CTBXSingleton<Host>::sm_pInstance;
    if (const auto* table = host != nullptr ? host->getStringTable() : nullptr)
        return table->getString("AmpLevel", static_cast<unsigned int>(index));
    return juce::String(index);
}

double AmpLevelSlider::getValueFromText(const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.startsWithIgnoreCase("-inf"))
        return 0.0;
    const double level = trimmed.getDoubleValue();
    if (level == 0.0)
        return 101.0;
    for (int i = 1; i < 128; ++i)
        if (m_dbValue[i] >= level)
            return i;
    return 127.0;
}
