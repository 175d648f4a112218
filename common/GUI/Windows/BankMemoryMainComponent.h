#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** The bank memory window's content: the Backup, Restore, Receive and Write
    tabs, Backup first. It has no commands of its own and passes every command
    on to the ActionManager. */
class BankMemoryMainComponent : public juce::Component, public juce::ApplicationCommandTarget
{
public:
    BankMemoryMainComponent();
    ~BankMemoryMainComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands(juce::Array<juce::CommandID>&) override {}
    void getCommandInfo(juce::CommandID, juce::ApplicationCommandInfo&) override {}
    bool perform(const InvocationInfo&) override { return false; }

    juce::TabbedComponent& getTabs() { return *m_tabs; }

private:
    std::unique_ptr<juce::TabbedComponent> m_tabs;

    JUCE_DECLARE_NON_COPYABLE(BankMemoryMainComponent)
};
