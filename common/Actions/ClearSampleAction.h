#pragma once

#include <memory>

#include "common/Actions/ActionBase.h"

/** A sample emptied and given its default parameters. Undo also gives the
    sample back the transmit notice it had, so a sample that was still to be
    transmitted is shown as such again. */
class ClearSampleAction : public ActionBase
{
public:
    explicit ClearSampleAction(int sampleNumber);
    ~ClearSampleAction() override;

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override;

private:
    int m_sampleNumber;
    std::unique_ptr<SampleData> m_oldSample;
    bool m_oldNotice = false;
};
