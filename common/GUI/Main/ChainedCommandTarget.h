#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A window or component in the command target chain: it has no commands of
    its own and passes every command on to the application's ActionManager. */
class ChainedCommandTarget : public juce::ApplicationCommandTarget
{
public:
    /** Where every window and page of the editor passes the commands it does
        not take: the ActionManager, or the application while there is no Host. */
    static juce::ApplicationCommandTarget* getActionManagerTarget();

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands(juce::Array<juce::CommandID>&) override {}
    void getCommandInfo(juce::CommandID, juce::ApplicationCommandInfo&) override {}
    bool perform(const InvocationInfo&) override { return false; }
};
