#include "common/GUI/Controls/ComponentMouseMediator.h"

#include <algorithm>

#include "common/GUI/Controls/ComponentMouseListener.h"

/** One relay under way: the index of the next listener to call and the end of
    the entries that were present when the event came in. Removals shift both;
    the mediator's destructor marks it so the relay stops at once. */
struct ComponentMouseMediator::Walk
{
    explicit Walk(ComponentMouseMediator& mediator)
        : m_mediator(mediator), m_end(mediator.m_listeners.size()), m_outer(mediator.m_walks)
    {
        mediator.m_walks = this;
    }

    ~Walk()
    {
        if (!m_mediatorGone)
            m_mediator.m_walks = m_outer;
    }

    ComponentMouseMediator& m_mediator;
    size_t m_next = 0;
    size_t m_end;
    Walk* m_outer;
    bool m_mediatorGone = false;

    JUCE_DECLARE_NON_COPYABLE(Walk)
};

ComponentMouseMediator::ComponentMouseMediator(juce::Component* target,
                                               bool wantsEventsForAllNestedChildComponents)
    : m_target(target)
{
    if (target != nullptr)
        target->addMouseListener(this, wantsEventsForAllNestedChildComponents);
}

ComponentMouseMediator::~ComponentMouseMediator()
{
    for (auto* walk = m_walks; walk != nullptr; walk = walk->m_outer)
        walk->m_mediatorGone = true;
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
    if (found == m_listeners.end())
        return;
    const auto index = static_cast<size_t>(found - m_listeners.begin());
    m_listeners.erase(found);
    for (auto* walk = m_walks; walk != nullptr; walk = walk->m_outer)
    {
        if (index < walk->m_next)
            --walk->m_next;
        if (index < walk->m_end)
            --walk->m_end;
    }
}

template <typename Call>
void ComponentMouseMediator::relay(const Call& call)
{
    Walk walk(*this);
    while (walk.m_next < walk.m_end)
    {
        auto* listener = m_listeners[walk.m_next++];
        call(*listener);
        if (walk.m_mediatorGone)
            return;
    }
}

void ComponentMouseMediator::mouseMove(const juce::MouseEvent& event)
{
    relay([&event](ComponentMouseListener& listener) { listener.mouseMove(event); });
}

void ComponentMouseMediator::mouseEnter(const juce::MouseEvent& event)
{
    relay([&event](ComponentMouseListener& listener) { listener.mouseEnter(event); });
}

void ComponentMouseMediator::mouseExit(const juce::MouseEvent& event)
{
    relay([&event](ComponentMouseListener& listener) { listener.mouseExit(event); });
}

void ComponentMouseMediator::mouseDown(const juce::MouseEvent& event)
{
    relay([&event](ComponentMouseListener& listener) { listener.mouseDown(event); });
}

void ComponentMouseMediator::mouseDrag(const juce::MouseEvent& event)
{
    relay([&event](ComponentMouseListener& listener) { listener.mouseDrag(event); });
}

void ComponentMouseMediator::mouseUp(const juce::MouseEvent& event)
{
    relay([&event](ComponentMouseListener& listener) { listener.mouseUp(event); });
}

void ComponentMouseMediator::mouseDoubleClick(const juce::MouseEvent& event)
{
    relay([&event](ComponentMouseListener& listener) { listener.mouseDoubleClick(event); });
}

void ComponentMouseMediator::mouseWheelMove(const juce::MouseEvent& event,
                                            const juce::MouseWheelDetails& wheel)
{
    relay([&event, &wheel](ComponentMouseListener& listener)
          { listener.mouseWheelMove(event, wheel.deltaX, wheel.deltaY); });
}
