#include "common/GUI/Model/EditTransactionJoin.h"

void EditTransactionJoin::beginEdit(juce::UndoManager& undoManager, int sampleNumber)
{
    const bool historyUnchanged =
        !undoManager.canRedo() && undoManager.getUndoDescriptions().size() == m_undoCount;
    if (m_countdown == 0 || sampleNumber != m_sampleNumber || !historyUnchanged)
        undoManager.beginNewTransaction(m_name);
    else
        // After an undo followed by a redo the manager holds a pending unnamed
        // transaction: this names it, and otherwise keeps the joined one's name.
        undoManager.setCurrentTransactionName(m_name);
    m_sampleNumber = sampleNumber;
    m_countdown = kJoinMs;
}

void EditTransactionJoin::endEdit(const juce::UndoManager& undoManager)
{
    m_undoCount = undoManager.getUndoDescriptions().size();
}

void EditTransactionJoin::tick(int elapsedMs)
{
    m_countdown = juce::jmax(0, m_countdown - elapsedMs);
}
