#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The base of the bank edit pages (samples, effect, patterns) that the main
    component shows below the bank header. */
class BankEditBaseComponent : public juce::Component
{
public:
    explicit BankEditBaseComponent(const juce::String& name);
    ~BankEditBaseComponent() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BankEditBaseComponent)
};
