#include "common/GUI/Controls/ComponentMouseMediator.h"

#include <algorithm>

#include "common/GUI/Controls/ComponentMouseListener.h"

ComponentMouseMediator::ComponentMouseMediator(juce::Component* target,
                                               bool wantsEventsForAllNestedChildComponents)
    : m_target(target)
{
    if (target != nullptr)
        target->addMouseListener(this, wantsEventsForAllNestedChildComponents);
}

ComponentMouseMediator::~ComponentMouseMediator()
{
    if (auto* target = m_target.getComponent())
        target->removeMouseListener(this);
}

void ComponentMouseMediator::addListener(ComponentMouseListener* listener)
{
    m_listeners.push_back(listener);
}

void ComponentMouseMediator::removeListener(ComponentMouseListener* listener)
{
    const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found != m_listeners.end())
        m_listeners.erase(found);
}

void ComponentMouseMediator::mouseMove(const juce::MouseEvent& event)
{
    for (auto* listener : m_listeners)
        listener->mouseMove(event);
}

void ComponentMouseMediator::mouseEnter(const juce::MouseEvent& event)
{
    for (auto* listener : m_listeners)
        listener->mouseEnter(event);
}

void ComponentMouseMediator::mouseExit(const juce::MouseEvent& event)
{
    for (auto* listener : m_listeners)
        listener->mouseExit(event);
}

void ComponentMouseMediator::mouseDown(const juce::MouseEvent& event)
{
    for (auto* listener : m_listeners)
        listener->mouseDown(event);
}

void ComponentMouseMediator::mouseDrag(const juce::MouseEvent& event)
{
    for (auto* listener : m_listeners)
        listener->mouseDrag(event);
}

void ComponentMouseMediator::mouseUp(const juce::MouseEvent& event)
{
    for (auto* listener : m_listeners)
        listener->mouseUp(event);
}

void ComponentMouseMediator::mouseDoubleClick(const juce::MouseEvent& event)
{
    for (auto* listener : m_listeners)
        listener->mouseDoubleClick(event);
}

void ComponentMouseMediator::mouseWheelMove(const juce::MouseEvent& event,
                                            const juce::MouseWheelDetails& wheel)
{
    for (auto* listener : m_listeners)
        listener->mouseWheelMove(event, wheel.deltaX, wheel.deltaY);
}
