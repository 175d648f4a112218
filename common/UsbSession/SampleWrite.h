#pragma once

#include <atomic>

#include "common/UsbSession/TransferJob.h"

class SampleData;

/** Sends one sample to the instrument: its header and raw audio, its
    parameter block, or all three. On success the sample's transmit notice is
    cleared. */
class SampleWrite : public TransferJob
{
public:
    enum Target
    {
        headerAndData = 0,
        parameterOnly = 1,
        headerDataAndParameter = 2
    };

    /** The sample is not owned and must outlive the job. */
    SampleWrite(SampleData* sample, int sampleNumber, Target target);

    /** False while the job runs; otherwise stores the arguments. */
    bool setSample(SampleData* sample, int sampleNumber, Target target);
    /** Whether a successful write clears the sample's transmit notice; true unless
        the sample is not one of the current bank's. */
    void setClearsTransmitNotice(bool clears) { m_clearsNotice.store(clears); }

protected:
    bool process() override;

private:
    SampleData* m_sample = nullptr;
    int m_sampleNumber = 0;
    Target m_target = headerAndData;
    std::atomic<bool> m_clearsNotice{true};
};
