/*
 * Ties a slider to one effect parameter and converts between its values and the accessor's texts.
 * Rebinding it to another accessor, effect or parameter stores the pointer or index and asks for a
 * repaint; the slider's range and value stay as they are.
 */
#include "common/GUI/EffectPage/EffectParameterSlider.h"

#include <cmath>

#include "common/DataCenter/EffectParameterAccessor.h"

EffectParameterSlider::EffectParameterSlider(const juce::String& name, EffectParameterAccessor* accessor,
                                             EffectData* effectData, int parameterIndex)
    : juce::Slider(name), m_accessor(accessor), m_effect(effectData), m_parameterIndex(parameterIndex)
{
}

EffectParameterSlider::~EffectParameterSlider() = default;

void EffectParameterSlider::changeEffectAccessor(EffectParameterAccessor* accessor)
{
    m_accessor = accessor;
    repaint();
}

void EffectParameterSlider::changeEffectData(EffectData* effectData)
{
    m_effect = effectData;
    repaint();
}

void EffectParameterSlider::changeParameterIndex(int parameterIndex)
{
    m_parameterIndex = parameterIndex;
    repaint();
}

void EffectParameterSlider::paint(juce::Graphics& g)
{
    juce::Slider::paint(g);
}

juce::String EffectParameterSlider::getTextFromValue(double value)
{
    // The accessor gets the value with its fraction cut off; the plain number is rounded.
    if (m_accessor != nullptr)
        return m_accessor->getParameterValueString(m_effect, m_parameterIndex, static_cast<int>(value));
    return juce::String(static_cast<int>(std::lround(value)));
}

double EffectParameterSlider::getValueFromText(const juce::String& text)
{
    if (m_accessor == nullptr)
        return text.getDoubleValue();
    const auto wanted = text.trim();
    const int minimum = m_accessor->getParameterMin(m_effect, m_parameterIndex);
    const int maximum = m_accessor->getParameterMax(m_effect, m_parameterIndex);
    // There is no reverse lookup, so each value's text is compared in turn. If two values share a
    // text, the lower one wins. Only the typed text is trimmed, not the accessor's.
    for (int value = minimum; value <= maximum; ++value)
        if (m_accessor->getParameterValueString(m_effect, m_parameterIndex, value).equalsIgnoreCase(wanted))
            return value;
    return 0.0;
}
