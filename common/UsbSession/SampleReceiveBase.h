#pragma once

#include "common/UsbSession/TransferJob.h"

class SampleData;

/** The exchanges that fetch one sample from the instrument, shared by the
    sample receive jobs: the header, then the raw audio, the parameter block or
    both. */
class SampleReceiveBase : public TransferJob
{
public:
    /** The largest sample the instrument holds: one bank's sample memory. */
    static constexpr juce::uint32 maxSampleDataSize = 0xEA0000;

protected:
    /** Fills sample (initialized first) from the instrument's sample
        sampleNumber: the header, then the data when withData, the parameter
        block when withParameter. A header announcing no data ends it with the
        sample initialized. Throws Exception with the step's key. */
    void receiveSample(SampleData& sample, int sampleNumber, bool withData, bool withParameter);
};
