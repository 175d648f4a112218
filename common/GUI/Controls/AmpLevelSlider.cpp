/*
 * Converts between level values and dB text by delegating both directions to ParameterValueTables.
 */
#include "common/GUI/Controls/AmpLevelSlider.h"

#include "common/Core/Host.h"
#include "common/GUI/Controls/ParameterValueTables.h"

// Binds to the shared table, so the 128 levels are not stored a second time.
const double (&AmpLevelSlider::m_dbValue)[128] = ParameterValueTables::kLevelDbTable;

AmpLevelSlider::AmpLevelSlider(const juce::String& name) : juce::Slider(name) {}

AmpLevelSlider::~AmpLevelSlider() = default;

juce::String AmpLevelSlider::getTextFromValue(double value)
{
    // Without a host instance, levelText gets a null string table.
    const auto* host = CTBXSingleton<Host>::sm_pInstance;
    return ParameterValueTables::levelText(host != nullptr ? host->getStringTable() : nullptr, value);
}

double AmpLevelSlider::getValueFromText(const juce::String& text)
{
    // Below the lowest step the slider takes that step.
    return ParameterValueTables::levelValue(text, 1.0);
}
