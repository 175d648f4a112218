#pragma once

#include <memory>

#include "common/Actions/ActionBase.h"

/** A pattern replaced as a whole; every pattern edit is one of these. */
class SetNewSequenceAction : public ActionBase
{
public:
    /** The new pattern is copied. */
    SetNewSequenceAction(int sequenceNumber, const SequenceData* newSequence);
    ~SetNewSequenceAction() override;

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override;

private:
    int m_sequenceNumber;
    std::unique_ptr<SequenceData> m_newSequence;
    std::unique_ptr<SequenceData> m_oldSequence;
};
