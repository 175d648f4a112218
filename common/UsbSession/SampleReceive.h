#pragma once

#include "common/UsbSession/SampleReceiveBase.h"

/** Fetches one sample of the current bank from the instrument (header, raw
    audio and parameters) into a working sample, and on success puts it in
    place on the message thread as one undoable edit "ReceiveSample". A failed
    or cancelled receive changes nothing. */
class SampleReceive : public SampleReceiveBase
{
public:
    explicit SampleReceive(int sampleNumber);

    /** False while the job runs; otherwise stores the sample number. */
    bool setSample(int sampleNumber);

protected:
    bool process() override;

private:
    int m_sampleNumber = 0;
};
