#pragma once

#include <atomic>

#include "common/UsbSession/BankDumpJob.h"

class BankData;

/** Sends a bank to the instrument in one dump session: the bank block (bank
    parameters, sample parameters, pattern lengths, effect), the 36 samples,
    the 16 patterns, then leaving bank dump mode.

    Writing the current bank (-1) clears each sample's transmit notice as it is
    written and every notice at the end; a bank from a stored slot leaves the
    notices of the current bank alone. */
class BankWrite : public BankDumpJob, private UsbSessionListener
{
public:
    /** The bank data is not owned and must outlive the job; bank is -1 (the
        instrument's current bank) or 0 to 7. */
    BankWrite(BankData* bankData, int bank, bool anotherBankFollows);
    ~BankWrite() override;

    /** The 2420-byte bank block of a bank. */
    static juce::MemoryBlock createBankBlock(const BankData& bank);

protected:
    bool process() override;

private:
    void sessionProgressUpdated(UsbSession* child, double progress) override;
    bool write(BankData& bank);

    std::atomic<int> m_samplesDone{0};
    std::atomic<int> m_patternsDone{0};
};
