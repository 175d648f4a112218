/*
 * Passes each mouse event of a target component on to a list of listeners. Every JUCE callback
 * goes through relay, which keeps its position in m_walks instead of a local iterator, so that
 * removeListener can correct all relays under way, nested ones included. Listeners are held as
 * plain pointers and must be removed before they are destroyed.
 */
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
    // The safe pointer turns null once the component is deleted, and there is then nothing to
    // detach from.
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
    // With entries A, B, C, D and B being called, next is 2 and end is 4. Removing A makes them 1
    // and 3, so C still follows; removing D changes only end.
    for (auto& walk : m_walks)
    {
        if (index < walk.next)
            --walk.next;
        if (index < walk.end)
            --walk.end;
    }
}

template <typename Call>
void ComponentMouseMediator::relay(const Call& call)
{
    // A listener may delete the mediator: only the weak reference tells.
    const juce::WeakReference<ComponentMouseMediator> self(this);
    // The walk is reached by index, because a nested relay may grow m_walks and move its elements.
    const size_t depth = m_walks.size();
    m_walks.push_back({0, m_listeners.size()});
    // Drops this walk on every way out, exceptions included. It is declared after self, so self
    // still exists when it runs.
    const juce::ScopeGuard endWalk{[&self, depth]
                                   {
                                       if (auto* mediator = self.get())
                                           mediator->m_walks.resize(depth);
                                   }};
    while (m_walks[depth].next < m_walks[depth].end)
    {
        // The index moves on before the call, so a listener that removes itself pulls it back onto
        // the entry that followed.
        auto* listener = m_listeners[m_walks[depth].next++];
        call(*listener);
        // After a deletion no member may be touched, not even the loop condition.
        if (self == nullptr)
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
