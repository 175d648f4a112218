#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "common/Core/CommandIds.h"

class ActionManager;

/** The table of every user command: row n describes command id n with its
    name, description and category keys, its default key and the
    ActionManager handler that runs it. Static data only; the ActionManager
    describes and runs the commands from it. */
class CommandTable
{
public:
    /** The highest command id; ids run from 1. */
    static constexpr int kNumCommands = CommandQuit;

    /** Modifier codes of the table's default keys. */
    enum ModifierCode
    {
        noModifier = 0,
        commandModifier = 1,
        commandShiftModifier = 2
    };

    /** Key codes in the table that stand for a framework key, resolved when
        the key press is built. */
    enum SpecialKeyCode
    {
        deleteKeyCode = -1,
        f5KeyCode = -2
    };

    using FlagsFunction = int (ActionManager::*)(int);
    using PerformFunction = bool (ActionManager::*)();

    /** One row of the command table; row n describes command id n. */
    struct CommandDesc
    {
        const char* nameKey;
        const char* descriptionKey;
        const char* categoryKey;
        int keyCode;
        int modifierCode;
        FlagsFunction flagsFunction;
        PerformFunction performFunction;
    };

    static const CommandDesc m_descs[kNumCommands + 1];

    /** The table's default key of a command; an empty key press for none. */
    static juce::KeyPress getDefaultKeyPress(int id);

    CommandTable() = delete;
};
