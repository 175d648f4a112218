#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The mark on the control that has the keyboard focus: while one of these
    lives, an outline in the accent colour follows whichever control of the
    application's windows takes the focus, whatever its look and feel, so
    that Tab shows where the keys go. It is JUCE's FocusOutline, a component
    laid over the control in the control's parent that takes no mouse clicks.

    A window, and a component that fills the window it is in, gets no mark:
    the focus is on no control then. Message thread only. */
class FocusMark : private juce::FocusChangeListener
{
public:
    /** The accent colour of the main window. */
    static juce::Colour getColour();
    /** The width of the outline, drawn just outside the control where its
        parent leaves room and just inside it elsewhere. */
    static constexpr int kThickness = 2;

    FocusMark();
    ~FocusMark() override;

    /** Puts the mark on the component, or removes it for nullptr or a
        component that gets none. What each change of the focus calls. */
    void follow(juce::Component* focused);
    /** The component that carries the mark; nullptr when none does. */
    juce::Component* getMarkedComponent() const { return m_marked.getComponent(); }

    /** True when the component is a control that shows the mark while it has
        the focus: inside a window and not filling it. */
    static bool takesMark(const juce::Component& component);
    /** The area of the outline in screen coordinates: the component's bounds
        grown by the thickness, cut to its parent's bounds. */
    static juce::Rectangle<int> getMarkArea(const juce::Component& component);

private:
    void globalFocusChanged(juce::Component* focused) override;

    std::unique_ptr<juce::FocusOutline> m_outline;
    juce::Component::SafePointer<juce::Component> m_marked;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FocusMark)
};
