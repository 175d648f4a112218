#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The join counter of a panel: quick successive edits of one sample join one
    named undo transaction. Every edit sets the countdown; the panel's timer
    lowers it. An edit begins a new transaction when the countdown has run
    out, when it is for another sample, or when the undo history changed
    since the last edit (an undo, a redo or another transaction), so that an
    edit never lands in an unnamed transaction. */
class EditTransactionJoin
{
public:
    static constexpr int kJoinMs = 650;

    explicit EditTransactionJoin(const juce::String& transactionName) : m_name(transactionName) {}

    /** Called before the edit's performs: begins or continues the transaction. */
    void beginEdit(juce::UndoManager& undoManager, int sampleNumber);
    /** Called after the edit's performs: remembers the history it left. */
    void endEdit(const juce::UndoManager& undoManager);
    /** One timer tick of the given length; never below 0. */
    void tick(int elapsedMs);
    void reset() { m_countdown = 0; }

    int getCountdown() const { return m_countdown; }

private:
    juce::String m_name;
    int m_countdown = 0;
    int m_sampleNumber = -1;
    int m_undoCount = -1;
};
