/*
 * Swaps a whole pattern for a private copy made at construction and keeps the overwritten one for
 * undo. Both directions copy by value, so the stored patterns survive repeated undo and redo. Each
 * also sets the pattern notice, since nothing is sent from here.
 */
#include "common/Actions/SetNewSequenceAction.h"

#include "common/DataCenter/SequenceData.h"

SetNewSequenceAction::SetNewSequenceAction(int sequenceNumber, const SequenceData* newSequence)
    : m_sequenceNumber(sequenceNumber),
      m_newSequence(newSequence != nullptr ? std::make_unique<SequenceData>(*newSequence) : nullptr)
{
}

SetNewSequenceAction::~SetNewSequenceAction() = default;

bool SetNewSequenceAction::perform()
{
    auto* sequence = getSequenceData(m_sequenceNumber);
    // An equal pattern returns false, so an edit without effect leaves no undo step.
    if (sequence == nullptr || m_newSequence == nullptr || *sequence == *m_newSequence)
        return false;
    m_oldSequence = std::make_unique<SequenceData>(*sequence);
    *sequence = *m_newSequence;
    markModified();
    env().setPatternNotice(true);
    return true;
}

bool SetNewSequenceAction::undo()
{
    auto* sequence = getSequenceData(m_sequenceNumber);
    if (sequence == nullptr || m_oldSequence == nullptr)
        return false;
    *sequence = *m_oldSequence;
    restoreModified();
    env().setPatternNotice(true);
    return true;
}

int SetNewSequenceAction::getSizeInUnits()
{
    // The old pattern counts as 0 until perform() has saved one.
    const int oldSize = m_oldSequence != nullptr ? m_oldSequence->getBlockDataSize() : 0;
    const int newSize = m_newSequence != nullptr ? m_newSequence->getBlockDataSize() : 0;
    return oldSize + newSize + 12;
}
