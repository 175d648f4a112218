/*
 * Checks how edits made shortly after one another become a single undo step. An edit joins the
 * step before it only while the countdown runs, the subject is the same and the undo history has
 * not been changed in between. The tests pass time by calling tick with milliseconds instead of
 * waiting; one of them also lets the real timer run.
 */
#include <functional>
#include <gtest/gtest.h>

#include "common/GUI/Model/EditJoinCountdown.h"
#include "tests/Core/MessageTestSupport.h"

namespace
{
/** An edit that always succeeds and changes nothing outside. */
struct NoteAction : juce::UndoableAction
{
    bool perform() override { return true; }
    bool undo() override { return true; }
};

// One complete edit: the action is performed between beginEdit and endEdit. The undo manager takes
// ownership of the action, hence the bare new.
void edit(EditJoinCountdown& join, juce::UndoManager& undo, int subject)
{
    join.beginEdit(undo, subject);
    undo.perform(new NoteAction());
    join.endEdit(undo);
}
} // namespace

TEST(EditJoinCountdown, JoinsQuickEditsOfOneSubjectOnly)
{
    // The cases are one running sequence on one history: waitMs passes before the edit, and steps
    // is the total afterwards. Returning to subject 3 makes a third step, although the first step
    // had the same subject. A wait one tick short of kJoinMs still joins; a wait of exactly
    // kJoinMs does not.
    const struct
    {
        const char* name;
        int waitMs;
        int subject;
        int steps;
    } cases[] = {{"first edit", 0, 3, 1},
                 {"quick, same subject", 300, 3, 1},
                 {"quick again: the countdown was set anew", 600, 3, 1},
                 {"quick, another subject", 0, 4, 2},
                 {"back to the first subject", 0, 3, 3},
                 {"just before the end", EditJoinCountdown::kJoinMs - EditJoinCountdown::kTickMs, 3, 3},
                 {"after the end", EditJoinCountdown::kJoinMs, 3, 4}};
    juce::UndoManager undo;
    EditJoinCountdown join("Named");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        join.tick(c.waitMs);
        edit(join, undo, c.subject);
        EXPECT_EQ(undo.getUndoDescriptions().size(), c.steps);
        EXPECT_EQ(undo.getUndoDescription(), "Named");
        // Every edit sets the full countdown again, whether it joined or not.
        EXPECT_EQ(join.getCountdown(), EditJoinCountdown::kJoinMs);
    }
}

TEST(EditJoinCountdown, ItsTimerRunsOnlyWhileAnEditMayJoin)
{
    juce::UndoManager undo;
    EditJoinCountdown join("Named");
    EXPECT_FALSE(join.isPending());

    edit(join, undo, 0);
    EXPECT_TRUE(join.isPending());
    // Ticking past the end leaves the countdown at 0, not below.
    join.tick(EditJoinCountdown::kJoinMs + 1000);
    EXPECT_EQ(join.getCountdown(), 0);
    EXPECT_FALSE(join.isPending()) << "stopped when the countdown ran out";

    // The real timer counts down by itself and then stops.
    edit(join, undo, 0);
    // JUCE timers fire from the message loop, so it has to be pumped for the countdown to move.
    ASSERT_TRUE(vxtest::pumpUntil([&join] { return !join.isPending(); }));
    EXPECT_EQ(join.getCountdown(), 0);
    edit(join, undo, 0);
    // Each of the three edits came after the countdown had run out or at the very start, so none
    // joined.
    EXPECT_EQ(undo.getUndoDescriptions().size(), 3);
}

TEST(EditJoinCountdown, AQuickEditAfterTheHistoryChangedIsANamedStepOfItsOwn)
{
    // After the undo, the new edit replaces the undone step, which leaves 1. After undo and redo
    // the old step is back and the new one stands beside it, 2. A foreign transaction in between
    // gives Named, Other, Named, 3.
    const struct
    {
        const char* name;
        std::function<void(juce::UndoManager&)> change;
        int steps;
    } cases[] = {{"undone", [](juce::UndoManager& undo) { undo.undo(); }, 1},
                 {"undone and redone",
                  [](juce::UndoManager& undo)
                  {
                      undo.undo();
                      undo.redo();
                  },
                  2},
                 {"another transaction",
                  [](juce::UndoManager& undo)
                  {
                      undo.beginNewTransaction("Other");
                      undo.perform(new NoteAction());
                  },
                  3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::UndoManager undo;
        EditJoinCountdown join("Named");
        edit(join, undo, 0);
        c.change(undo);
        edit(join, undo, 0);
        EXPECT_EQ(undo.getUndoDescriptions().size(), c.steps);
        EXPECT_EQ(undo.getUndoDescription(), "Named") << "never an unnamed step, nor joined to another";
    }
}
