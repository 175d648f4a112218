#pragma once

#include "common/UsbSession/SampleReceiveBase.h"

/** Fetches one sample of the instrument into a SampleData the caller hands
    over, without undo: the bank receive job runs it for each sample of its
    working bank. It changes nothing else; the caller puts the sample in
    place. */
class SampleReceiveInternal : public SampleReceiveBase
{
public:
    enum Target
    {
        headerAndData = 0,
        headerAndParameter = 1,
        headerDataAndParameter = 2
    };

    /** The sample is not owned and must outlive the job. */
    SampleReceiveInternal(SampleData* sample, int sampleNumber, Target target);

    /** False while the job runs; otherwise stores the arguments. */
    bool setSample(SampleData* sample, int sampleNumber, Target target);

protected:
    bool process() override;

private:
    SampleData* m_sample = nullptr;
    int m_sampleNumber = 0;
    Target m_target = headerAndData;
};
