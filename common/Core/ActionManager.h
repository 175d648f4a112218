#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "library/tbx/CTBXSingleton.h"

/** The command target of every window: the command table and its handlers. */
class ActionManager : public CTBXSingleton<ActionManager>, public juce::ApplicationCommandTarget
{
public:
    ActionManager() = default;
    ~ActionManager() override = default;

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands(juce::Array<juce::CommandID>&) override {}
    void getCommandInfo(juce::CommandID, juce::ApplicationCommandInfo&) override {}
    bool perform(const InvocationInfo&) override { return false; }
};
