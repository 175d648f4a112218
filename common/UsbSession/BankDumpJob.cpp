#include "common/UsbSession/BankDumpJob.h"

#include "common/Base/BaseUtilities.h"

BankDumpJob::BankDumpJob(BankData* bankData, int bank, bool anotherBankFollows, const StatusKeys& keys)
    : m_samplePre(getLocalizedString(keys.samplePre)), m_samplePost(getLocalizedString(keys.samplePost)),
      m_sequencePre(getLocalizedString(keys.sequencePre)),
      m_sequencePost(getLocalizedString(keys.sequencePost)), m_leaveStatus(getLocalizedString(keys.leave))
{
    setBank(bankData, bank, anotherBankFollows);
}

bool BankDumpJob::setBank(BankData* bankData, int bank, bool anotherBankFollows)
{
    return storeWhileIdle(
        [&]
        {
            m_bankData = bankData;
            m_bank = juce::jlimit(-1, 7, bank);
            m_anotherBankFollows.store(anotherBankFollows);
        });
}

void BankDumpJob::setSampleStatus(int sample)
{
    setStatusString(m_samplePre + getSampleNumberString(sample) + m_samplePost);
}

void BankDumpJob::setSequenceStatus(int sequence)
{
    setStatusString(m_sequencePre + getSequenceNumberString(sequence) + m_sequencePost);
}

bool BankDumpJob::runDumpSession(const std::function<bool()>& items, int leaveTimeOutMs)
{
    bool leaveStarted = false;
    try
    {
        const bool complete = items();
        setStatusString(m_leaveStatus);
        leaveStarted = true;
        leaveBankDumpMode(!m_anotherBankFollows.load(), leaveTimeOutMs);
        return complete && !shouldCancel();
    }
    catch (...)
    {
        if (!leaveStarted)
        {
            setStatusString(m_leaveStatus);
            try
            {
                // After a step that timed out, the instrument may still be
                // answering it: its result comes after that late reply, so it
                // is given the time a write's leave has.
                leaveBankDumpMode(true, UsbTiming::leaveBankDumpTimeOutMs);
            }
            catch (...)
            {
                // The first failure is the one reported.
            }
        }
        throw;
    }
}
