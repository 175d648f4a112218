#pragma once

#include <atomic>
#include <functional>

#include "common/UsbSession/TransferJob.h"

class BankData;

/** What the two jobs that move one bank in a dump session share: the bank
    and its number, whether another bank follows in the same dump session,
    their status texts, and the session itself, which leaves bank dump mode
    however its items end. */
class BankDumpJob : public TransferJob
{
public:
    /** False while the job runs; otherwise stores the arguments (bank limited to -1..7). */
    bool setBank(BankData* bankData, int bank, bool anotherBankFollows);
    /** Whether another bank follows in the same dump session; any thread. */
    void setAnotherBankFollows(bool follows) { m_anotherBankFollows.store(follows); }
    bool getAnotherBankFollows() const { return m_anotherBankFollows.load(); }

protected:
    /** The keys of the status texts: before and after a sample's or a
        pattern's number, and while leaving bank dump mode. */
    struct StatusKeys
    {
        const char* samplePre;
        const char* samplePost;
        const char* sequencePre;
        const char* sequencePost;
        const char* leave;
    };

    /** The bank data is not owned and must outlive the job; bank is -1 (the
        instrument's current bank) or 0 to 7. */
    BankDumpJob(BankData* bankData, int bank, bool anotherBankFollows, const StatusKeys& keys);

    void setSampleStatus(int sample);
    void setSequenceStatus(int sequence);

    /** Runs the session's items (false: cancelled), then leaves bank dump mode,
        ending the session unless another bank follows, with leaveTimeOutMs
        (0: the job's own time-out). True unless the items or a cancel stopped
        it. When anything throws before the leave, bank dump mode is still left,
        ending the session, and the first failure is thrown on: that leave takes
        UsbTiming::leaveBankDumpTimeOutMs. A cancelled job leaves as well, and
        always ends the session; its wait for the result, like every wait of a
        cancelled job, keeps at most UsbTiming::cancelledWaitMs from the cancel
        whatever the time-out, and the result code is not examined. */
    bool runDumpSession(const std::function<bool()>& items, int leaveTimeOutMs);

    BankData* m_bankData = nullptr;
    int m_bank = -1;
    std::atomic<bool> m_anotherBankFollows{false};

private:
    const juce::String m_samplePre;
    const juce::String m_samplePost;
    const juce::String m_sequencePre;
    const juce::String m_sequencePost;
    const juce::String m_leaveStatus;
};
