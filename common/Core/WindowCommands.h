#pragma once

#include "common/Core/CommandGroup.h"

/** The handlers of the window and application commands: the bank memory
    window, the refresh of the file tree, the preferences, the about box and
    quitting. */
class WindowCommands : private CommandGroup
{
public:
    explicit WindowCommands(ActionManager& actions);

    bool performShowBankMemoryEdit();
    bool performGuiUpdateFileTree();
    bool performPreferences();
    bool performAbout();
    bool performQuit();
};
