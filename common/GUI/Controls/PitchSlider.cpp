/*
 * Translates between slider positions and displayed tunes by indexing the shared table one way and
 * searching it the other.
 */
#include "common/GUI/Controls/PitchSlider.h"

#include <algorithm>

#include "common/GUI/Controls/ParameterValueTables.h"

const int (&PitchSlider::m_tuneParameterTable)[128] = ParameterValueTables::kTuneParameterTable;

PitchSlider::PitchSlider(const juce::String& name) : juce::Slider(name) {}

PitchSlider::~PitchSlider() = default;

juce::String PitchSlider::getTextFromValue(double value)
{
    // Adding a half before truncation rounds to the nearest entry: 63.6 reads entry 64.
    const double shifted = value + 0.5;
    const int index = std::isnan(shifted) ? 0 : static_cast<int>(std::clamp(shifted, 0.0, 127.0));
    return juce::String(m_tuneParameterTable[index]);
}

double PitchSlider::getValueFromText(const juce::String& text)
{
    const int tune = ParameterValueTables::typedTune(text);
    // The first entry that reaches the tune wins: 0 gives 62, and 57 gives 118, shown as 60.
    for (int i = 0; i < 128; ++i)
        if (m_tuneParameterTable[i] >= tune)
            return i;
    return 64;
}
