/*
 * Holds what the effect controls share: which effect and parameter they show, how a value becomes
 * text, and how the title is painted. The setters store first and then call the pure virtual
 * update methods, so each subclass refreshes its own widgets from the new state.
 */
#include "common/GUI/EffectPage/EffectParameterBaseKnob.h"

#include <cmath>

#include "common/DataCenter/EffectParameterAccessor.h"

namespace
{
// A long title is squeezed to at most 70 percent of its width before it is cut short with an
// ellipsis.
constexpr float kTitleMinimumHorizontalScale = 0.7f;
} // namespace

EffectParameterBaseKnob::EffectParameterBaseKnob(const juce::String& name, EffectParameterAccessor* accessor,
                                                 EffectData* effectData, int parameterIndex)
    : ParameterKnob(name), m_accessor(accessor), m_effect(effectData), m_effectParameterIndex(parameterIndex)
{
}

EffectParameterBaseKnob::~EffectParameterBaseKnob() = default;

void EffectParameterBaseKnob::changeEffectAccessor(EffectParameterAccessor* accessor)
{
    m_accessor = accessor;
    updateParameterValue();
}

void EffectParameterBaseKnob::changeEffectData(EffectData* effectData)
{
    m_effect = effectData;
    updateParameterValue();
}

void EffectParameterBaseKnob::changeParameterIndex(int parameterIndex)
{
    m_effectParameterIndex = parameterIndex;
    updateParameterValue();
}

void EffectParameterBaseKnob::setParameterName(const juce::String& name)
{
    m_parameterName = name;
    updateParameterName();
}

juce::String EffectParameterBaseKnob::getTextFromValue(double value)
{
    // With an accessor the fraction is cut off, without one the value is rounded: 2.7 asks for the
    // text of 2 in the first case and gives "3" in the second.
    if (m_accessor != nullptr)
        return m_accessor->getParameterValueString(m_effect, m_effectParameterIndex, static_cast<int>(value));
    return juce::String(static_cast<int>(std::lround(value)));
}

void EffectParameterBaseKnob::paintTitle(juce::Graphics& g, const juce::Font& font, bool withLine)
{
    // The black copy, one pixel right and down, has to be drawn first so that the white title and
    // line lie on top of it as their shadow.
    g.setFont(font);
    g.setColour(juce::Colours::black);
    g.drawFittedText(m_parameterName, 5, 1, 100, 10, juce::Justification::centredLeft, 1,
                     kTitleMinimumHorizontalScale);
    if (withLine)
        g.drawLine(1.0f, 15.0f, 106.0f, 15.0f, 1.5f);
    g.setColour(juce::Colours::white);
    g.drawFittedText(m_parameterName, 4, 0, 100, 10, juce::Justification::centredLeft, 1,
                     kTitleMinimumHorizontalScale);
    if (withLine)
        g.drawLine(0.0f, 14.0f, 105.0f, 14.0f, 1.0f);
}
