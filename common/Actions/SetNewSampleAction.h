#pragma once

#include <memory>

#include "common/Actions/ActionBase.h"

/** A sample replaced as a whole (paste, load, import, receive). */
class SetNewSampleAction : public ActionBase
{
public:
    /** The new sample is copied. */
    SetNewSampleAction(int sampleNumber, const SampleData* newSample);
    ~SetNewSampleAction() override;

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override;

private:
    void announce();

    int m_sampleNumber;
    std::unique_ptr<SampleData> m_newSample;
    std::unique_ptr<SampleData> m_oldSample;
};
