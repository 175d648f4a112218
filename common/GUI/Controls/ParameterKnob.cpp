/*
 * Holds the value, range and listeners that derived knobs share. The setters here only store;
 * overrides pass the numbers on to an inner control, with applyRangeTo turning the stored range
 * into one a slider accepts. Each walk over the listeners keeps its cursor on the stack and
 * registers it in m_deliveries, so that removeListener can correct all walks under way, nested
 * ones included.
 */
#include "common/GUI/Controls/ParameterKnob.h"

#include <algorithm>

ParameterKnob::ParameterKnob(const juce::String& name) : juce::Component(name) {}

ParameterKnob::~ParameterKnob()
{
    jassert(m_deliveries.empty());
}

void ParameterKnob::setValue(double value)
{
    m_value = value;
}

void ParameterKnob::setMinValue(double minimum)
{
    m_minimum = minimum;
}

void ParameterKnob::setMaxValue(double maximum)
{
    m_maximum = maximum;
}

void ParameterKnob::setInterval(double interval)
{
    m_interval = interval;
}

void ParameterKnob::setDragType(DragType type)
{
    m_dragType = type;
}

void ParameterKnob::exitTextEdit(bool) {}

void ParameterKnob::setRange(double minimum, double maximum, double interval)
{
    // The flag drops before setInterval, so an override of that method sees isSettingRange() false
    // and can forward the complete range.
    m_settingRange = true;
    setMinValue(minimum);
    setMaxValue(maximum);
    m_settingRange = false;
    setInterval(interval);
}

void ParameterKnob::addListener(ParameterKnobListener* listener)
{
    const juce::ScopedLock lock(m_listenerLock);
    m_listeners.push_back(listener);
}

void ParameterKnob::removeListener(ParameterKnobListener* listener)
{
    const juce::ScopedLock lock(m_listenerLock);
    const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found == m_listeners.end())
        return;
    const auto index = static_cast<size_t>(found - m_listeners.begin());
    m_listeners.erase(found);
    for (auto* delivery : m_deliveries)
    {
        // With position 2 and end 4, removing index 0 gives 1 and 3: the same listener is still
        // next. Removing index 2 lowers only end.
        if (index < delivery->position)
            --delivery->position;
        if (index < delivery->end)
            --delivery->end;
    }
}

void ParameterKnob::sendChangeMessageToListeners()
{
    // The end is fixed here, so a listener added during the walk waits for the next one.
    Delivery delivery{0, m_listeners.size()};
    m_deliveries.push_back(&delivery);
    while (delivery.position < delivery.end && delivery.position < m_listeners.size())
    {
        // Stepping on before the call lets a listener remove itself: its index is then below
        // position, which moves back by one.
        auto* listener = m_listeners[delivery.position++];
        listener->knobValueChanged(this);
    }
    m_deliveries.erase(std::find(m_deliveries.begin(), m_deliveries.end(), &delivery));
}

ParameterKnob::SliderRange ParameterKnob::getSliderRange(double minimum, double maximum, double interval)
{
    if (maximum > minimum)
        return {minimum, maximum, interval, true};
    return {minimum, minimum + std::max(interval, 1.0), interval, false};
}

void ParameterKnob::applyRangeTo(juce::Slider& slider)
{
    const auto range = getSliderRange(m_minimum, m_maximum, m_interval);
    slider.setRange(range.minimum, range.maximum, std::max(range.interval, 0.0));
    setEnabled(range.enabled);
}
