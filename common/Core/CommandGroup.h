#pragma once

#include <juce_data_structures/juce_data_structures.h>

class ActionManager;
class FileManager;
class Host;

/** The base of the ActionManager's handler groups: the ActionManager they run
    for (the sender of their messages, and its shared steps such as starting a
    session) and the central objects their handlers reach. Message thread only. */
class CommandGroup
{
public:
    /** The edit pages, as Host::getCurrentEditTargetType gives them. */
    static constexpr int kSamplePage = 1;
    static constexpr int kEffectPage = 2;
    static constexpr int kPatternPage = 3;

    /** The Host; null before it exists and after it is gone. */
    static Host* getHost();
    /** The Host's undo manager; null without a Host. */
    static juce::UndoManager* getUndoManager();
    /** The Host's file manager; null without a Host. */
    static FileManager* getFileManager();

protected:
    explicit CommandGroup(ActionManager& actions) : m_actions(actions) {}
    ~CommandGroup() = default;

    ActionManager& m_actions;

private:
    JUCE_DECLARE_NON_COPYABLE(CommandGroup)
};
