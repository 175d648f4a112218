/*
 * Declares a component that owns a tabbed component and hands it out by reference, which stays
 * valid only as long as this component lives.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** The debug window's content: the tabs "Core" and "Effect". */
class DebugMainComponent : public juce::Component
{
public:
    DebugMainComponent();
    ~DebugMainComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::TabbedComponent& getTabbedComponent() { return *m_tabs; }

private:
    std::unique_ptr<juce::TabbedComponent> m_tabs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DebugMainComponent)
};
