#pragma once

#include "common/Core/CommandGroup.h"

/** The handlers of the Edit menu's commands that do their work here: undo and
    redo through the Host's undo manager, and the initialisation of the
    current sample and of the global data. */
class EditCommands : private CommandGroup
{
public:
    explicit EditCommands(ActionManager& actions);

    bool performEditUndo();
    bool performEditRedo();
    bool performEditInitSample();
    bool performEditInitGlobal();
};
