#include "common/GUI/SamplePage/SamplePitchParameterKnob.h"

#include <algorithm>

// clang-format off
const int SamplePitchParameterKnob::m_tuneParameterTable[128] = {
    -99, -99, -99, -95, -90, -85, -80, -75, -70, -65, -60, -55,
    -50, -49, -48, -47, -46, -45, -44, -43, -42, -41, -40, -39, -38, -37, -36, -35, -34, -33, -32, -31,
    -30, -29, -28, -27, -26, -25, -24, -23, -22, -21, -20, -19, -18, -17, -16, -15, -14, -13, -12, -11,
    -10, -9, -8, -7, -6, -5, -4, -3, -2, -1,
    0, 0, 0, 0, 0,
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
    21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40,
    41, 42, 43, 44, 45, 46, 47, 48, 49, 50,
    55, 60, 65, 70, 75, 80, 85, 90, 95,
    99, 99,
};
// clang-format on

SamplePitchParameterKnob::SamplePitchParameterKnob(const juce::String& name) : SampleParameterKnob(name)
{
    setKnobImage("ParameterKnobCenter127", 127);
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
    const int index = shifted != shifted ? 0 : static_cast<int>(std::clamp(shifted, 0.0, 127.0));
    return juce::String(m_tuneParameterTable[index]);
}

double SamplePitchParameterKnob::tuneValue(const juce::String& text)
{
    const int tune = std::clamp(text.trim().getIntValue(), -99, 99);
    for (int i = 0; i < 128; ++i)
        if (tune <= m_tuneParameterTable[i])
            return i;
    return 64;
}
