#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

class ComponentMouseListener;

/** Relays the mouse events of one component to any number of listeners, in
    the order they were added. The component is not owned; the mediator may
    outlive it.

    A listener may add or remove listeners, itself included, while it is being
    called: a listener removed before its turn is not called, and one added
    during a call first hears the next event. A listener may also delete the
    mediator while it is being called; the remaining listeners are then not
    called. */
class ComponentMouseMediator : private juce::MouseListener
{
public:
    ComponentMouseMediator(juce::Component* target, bool wantsEventsForAllNestedChildComponents);
    ~ComponentMouseMediator() override;

    /** Appends the listener; adding one twice relays every event to it twice. */
    void addListener(ComponentMouseListener* listener);
    /** Removes the first entry of the listener. */
    void removeListener(ComponentMouseListener* listener);

    /** The target's events, each handed to every listener in turn. */
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

private:
    /** One relay under way: the index of the next listener to call and the
        end of the entries that were present when the event came in.
        Removals shift both. */
    struct Walk
    {
        size_t next = 0;
        size_t end = 0;
    };

    /** Hands one event to every listener through the given call. */
    template <typename Call>
    void relay(const Call& call);

    juce::Component::SafePointer<juce::Component> m_target;
    std::vector<ComponentMouseListener*> m_listeners;
    /** The relays under way, the innermost last. */
    std::vector<Walk> m_walks;

    JUCE_DECLARE_WEAK_REFERENCEABLE(ComponentMouseMediator)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ComponentMouseMediator)
};
