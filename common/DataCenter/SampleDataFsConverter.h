#pragma once

class BankData;
class SampleData;

/** Converts a sample to another sample rate in place.

    Until the audio engine brings the offline converter in, the conversion
    itself is plain linear interpolation; the result codes and the memory
    rule are final. */
class SampleDataFsConverter
{
public:
    enum Result
    {
        kSucceeded = 0,
        kFailed = 1,
        kNoFreeMemory = 3,
        kNoSample = 4
    };

    /** The bank whose sample memory limits the result; the current bank
        when null. */
    explicit SampleDataFsConverter(const BankData* bank = nullptr) : m_bank(bank) {}
    virtual ~SampleDataFsConverter() = default;

    /** 0 on success; 3 when the converted sample would not fit the bank's
        free sample memory; 4 without a sample; 1 for a rate that is not
        positive. The sample is unchanged on failure. */
    int execute(SampleData* sample, double newRate);

    /** Frames of the converted sample: source frames x new / old rate + 1. */
    static int getConvertedFrames(int frames, double oldRate, double newRate);

private:
    const BankData* m_bank;
};
