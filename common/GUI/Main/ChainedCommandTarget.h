#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A window or component in the command target chain: it has no commands of
    its own and passes every command on to the application's ActionManager. */
class ChainedCommandTarget : public juce::ApplicationCommandTarget
{
public:
    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands(juce::Array<juce::CommandID>&) override {}
    void getCommandInfo(juce::CommandID, juce::ApplicationCommandInfo&) override {}
    bool perform(const InvocationInfo&) override { return false; }
};
