#pragma once

#include "common/UsbSession/TransferJob.h"

class SequenceData;

/** Sends one pattern to the instrument: its information (number and image
    size), then its image as raw data. It changes no transmit notice. */
class SequenceWrite : public TransferJob
{
public:
    /** The pattern is not owned and must outlive the job. */
    SequenceWrite(SequenceData* sequence, int sequenceNumber);

    /** False while the job runs; otherwise stores the arguments. */
    bool setSequence(SequenceData* sequence, int sequenceNumber);

protected:
    bool process() override;

private:
    SequenceData* m_sequence = nullptr;
    int m_sequenceNumber = 0;
};
