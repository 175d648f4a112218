#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The plainest building block of the interface: a named component. */
class BaseComponent : public juce::Component
{
public:
    explicit BaseComponent(const juce::String& name);
    ~BaseComponent() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BaseComponent)
};
