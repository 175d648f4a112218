#pragma once

#include <atomic>

#include "common/UsbSession/BankDumpJob.h"

class BankData;

/** Takes a bank from the instrument in one dump session: the bank block (bank
    parameters, sample parameters, effect), then sample 0, pattern 0, ...,
    sample 15, pattern 15, samples 16 to 35, then leaving bank dump mode.

    The bank arrives in a working bank of the job's own; only a complete
    receive puts it in place, on the message thread: the current bank (-1)
    takes it with message 1, the modified flag, the transmit notices cleared,
    the undo history emptied and the player reset. Within a multi-bank job
    the given bank is itself the parent's working bank and is filled directly;
    the parent stores it. */
class BankReceive : public BankDumpJob, private UsbSessionListener
{
public:
    /** The bank data is not owned and must outlive the job; bank is -1 (the
        instrument's current bank) or 0 to 7. */
    BankReceive(BankData* bankData, int bank, bool anotherBankFollows, bool withinMultiBank);
    ~BankReceive() override;

protected:
    bool process() override;

private:
    void sessionProgressUpdated(UsbSession* child, double progress) override;
    double progressOfItemsDone() const;
    bool receive(BankData& work);
    void commitToCurrentBank(BankData& received);

    const bool m_withinMultiBank;
    std::atomic<int> m_samplesDone{0};
    std::atomic<int> m_patternsDone{0};
    std::atomic<bool> m_inSampleStep{false};
};
