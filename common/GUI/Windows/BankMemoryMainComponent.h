#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

#include "common/GUI/Main/ChainedCommandTarget.h"

/** The bank memory window's content: the Backup, Restore, Receive and Write
    tabs, Backup first. It has no commands of its own and passes every command
    on to the ActionManager. */
class BankMemoryMainComponent : public juce::Component, public ChainedCommandTarget
{
public:
    BankMemoryMainComponent();
    ~BankMemoryMainComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::TabbedComponent& getTabs() { return *m_tabs; }

private:
    std::unique_ptr<juce::TabbedComponent> m_tabs;

    JUCE_DECLARE_NON_COPYABLE(BankMemoryMainComponent)
};
