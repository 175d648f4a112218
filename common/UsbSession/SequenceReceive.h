#pragma once

#include "common/UsbSession/TransferJob.h"

class SequenceData;

/** Fetches one pattern of the instrument into a SequenceData the caller hands
    over: its information, then its image as raw data. The caller's pattern is
    a working object; the caller puts it in place. */
class SequenceReceive : public TransferJob
{
public:
    /** The pattern is not owned and must outlive the job. */
    SequenceReceive(SequenceData* sequence, int sequenceNumber);

    /** False while the job runs; otherwise stores the arguments. */
    bool setSequence(SequenceData* sequence, int sequenceNumber);

protected:
    bool process() override;

private:
    SequenceData* m_sequence = nullptr;
    int m_sequenceNumber = 0;
};
