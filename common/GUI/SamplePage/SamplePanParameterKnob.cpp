/*
 * Shows pan positions as left, centre or right offsets from 64 and parses such text back into a
 * position.
 */
#include "common/GUI/SamplePage/SamplePanParameterKnob.h"

#include <algorithm>

SamplePanParameterKnob::SamplePanParameterKnob(const juce::String& name) : SampleParameterKnob(name)
{
    setKnobImage("ParameterKnobCenter", 128);
    updateLabel();
}

juce::String SamplePanParameterKnob::getTextFromValue(double value)
{
    return panText(value);
}

double SamplePanParameterKnob::getValueFromText(const juce::String& text)
{
    return panValue(text);
}

juce::String SamplePanParameterKnob::panText(double value)
{
    // Only NaN differs from itself; it becomes 1 before the integer cast. Position 0 also clamps
    // to 1, so both show "L63".
    const int pan = value != value ? 1 : static_cast<int>(std::clamp(value, 1.0, 127.0));
    if (pan == 64)
        return "CNT";
    if (pan < 64)
        return "L" + juce::String(64 - pan);
    return "R" + juce::String(pan - 64);
}

double SamplePanParameterKnob::panValue(const juce::String& text)
{
    const auto lower = text.trim().toLowerCase();
    // "L20" gives 44, "R20" 84 and "-10" 54; unrecognised text stays at the centre, while empty
    // text gives 0.
    double pan = 64.0;
    if (lower.isEmpty())
        pan = 0.0;
    else if (lower.contains("cnt"))
        pan = 64.0;
    else if (lower[0] == 'l')
        pan = 64.0 - lower.substring(1).getDoubleValue();
    else if (lower[0] == 'r')
        pan = 64.0 + lower.substring(1).getDoubleValue();
    else if (juce::CharacterFunctions::isDigit(lower[0]) || lower[0] == '-' || lower[0] == '+')
        pan = 64.0 + lower.getDoubleValue();
    // Large offsets end at the limits: "L80" gives -16, clamped to 0.
    return std::clamp(pan, 0.0, 127.0);
}
