#pragma once

#include <memory>

#include "common/Actions/ActionBase.h"

/** A sample converted to another sample rate; undo puts the old sample back.
    A conversion that would not fit the bank's sample memory shows
    "Error_NoFreeMemoryToFsConvert" and is not recorded. */
class FsConvertAction : public ActionBase
{
public:
    FsConvertAction(int sampleNumber, double newRate);
    ~FsConvertAction() override;

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override;

private:
    int m_sampleNumber;
    double m_newRate;
    std::unique_ptr<SampleData> m_oldSample;
};
