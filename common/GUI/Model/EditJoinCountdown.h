#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "common/GUI/Model/EditTransactionJoin.h"

/** The join countdown of a parameter panel: quick successive edits join one
    named undo transaction. An edit begins a new transaction when the
    countdown has run out or when it is for another subject (a sample number;
    panels with a single subject leave it at 0); every edit sets the
    countdown again. Its timer runs only while the countdown does. */
class EditJoinCountdown : private juce::Timer
{
public:
    static constexpr int kJoinMs = EditTransactionJoin::kJoinMs;
    static constexpr int kTickMs = 50;

    explicit EditJoinCountdown(const juce::String& transactionName) : m_name(transactionName) {}
    ~EditJoinCountdown() override;

    /** Called before the edit's performs: begins or continues the transaction. */
    void beginEdit(juce::UndoManager& undoManager, int subject = 0);
    /** Lowers the countdown by the time elapsed, never below 0; the timer
        stops when it reaches 0. */
    void tick(int elapsedMs);

    int getCountdown() const { return m_countdown; }
    /** True while an edit may still join the open transaction, that is while the timer runs. */
    bool isPending() const { return isTimerRunning(); }

private:
    void timerCallback() override;

    juce::String m_name;
    int m_countdown = 0;
    int m_subject = -1;
};
