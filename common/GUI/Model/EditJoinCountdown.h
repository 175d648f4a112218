#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "common/GUI/Model/EditTransactionJoin.h"

/** The join of a parameter panel that has no timer of its own: quick
    successive edits join one named undo transaction by the rule of
    EditTransactionJoin (panels with a single subject leave it at 0), and the
    countdown runs on a timer of its own, which runs only while an edit may
    still join. */
class EditJoinCountdown : private juce::Timer
{
public:
    static constexpr int kJoinMs = EditTransactionJoin::kJoinMs;
    static constexpr int kTickMs = 50;

    explicit EditJoinCountdown(const juce::String& transactionName) : m_join(transactionName) {}
    ~EditJoinCountdown() override;

    /** Called before the edit's performs: begins or continues the transaction. */
    void beginEdit(juce::UndoManager& undoManager, int subject = 0);
    /** Called after the edit's performs: remembers the history it left. */
    void endEdit(const juce::UndoManager& undoManager) { m_join.endEdit(undoManager); }
    /** Lowers the countdown by the time elapsed, never below 0; the timer
        stops when it reaches 0. */
    void tick(int elapsedMs);

    int getCountdown() const { return m_join.getCountdown(); }
    /** True while an edit may still join the open transaction, that is while the timer runs. */
    bool isPending() const { return isTimerRunning(); }

private:
    void timerCallback() override;

    EditTransactionJoin m_join;
};
