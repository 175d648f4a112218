#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "common/Base/BaseUtilities.h"
#include "common/UsbSession/TransferJob.h"
#include "common/UsbSession/UsbSessionListener.h"

class AllData;

/** What the jobs that move a list of banks, and optionally then the global
    settings, in one communication session share: a bank child and a global
    child (made afresh for every run), the status texts, the progress over
    the banks and a cancel that first ends the dump session of the bank under
    way. BankJob is BankReceive or BankWrite, GlobalJob GlobalReceive or
    GlobalWrite. */
template <class BankJob, class GlobalJob>
class BankListSession : public TransferJob, private UsbSessionListener
{
public:
    /** Ends the dump session with the bank under way, then cancels it and the job. */
    void cancel(int timeOutMilliseconds = 0) override
    {
        {
            const std::lock_guard<std::mutex> lock(m_childLock);
            if (m_bankChild != nullptr)
            {
                m_bankChild->setAnotherBankFollows(false);
                m_bankChild->cancel(timeOutMilliseconds);
            }
            if (m_globalChild != nullptr)
                m_globalChild->cancel(timeOutMilliseconds);
        }
        UsbSession::cancel(timeOutMilliseconds);
    }

protected:
    /** Status texts: preKey + bank letter + postKey per bank, globalKey for the
        global settings; an empty globalKey moves no global settings. */
    BankListSession(AllData* allData, int messageId, const juce::String& preKey, const juce::String& postKey,
                    const juce::String& globalKey)
        : m_allData(allData), m_messageId(messageId), m_withGlobal(globalKey.isNotEmpty()),
          m_bankPre(getLocalizedString(preKey)), m_bankPost(getLocalizedString(postKey)),
          m_globalStatus(m_withGlobal ? getLocalizedString(globalKey) : juce::String())
    {
    }

    /** Gives the run its fresh children (the cancel of an earlier run stays with
        the old ones) and resets the progress. */
    void startRun(std::unique_ptr<BankJob> bankChild, std::unique_ptr<GlobalJob> globalChild)
    {
        {
            const std::lock_guard<std::mutex> lock(m_childLock);
            m_bankChild = std::move(bankChild);
            m_bankChild->addListener(this);
            m_globalChild = std::move(globalChild);
        }
        m_banksDone.store(0);
        m_numBanks.store(1);
    }

    /** The banks a bank memory window's selection marks, in order; none without one. */
    template <class Selection>
    static std::vector<int> getSelectedBanks(const Selection* selection)
    {
        std::vector<int> banks;
        for (int bank = 0; selection != nullptr && bank < Selection::kNumBanks; ++bank)
            if (selection->isSelected(bank))
                banks.push_back(bank);
        return banks;
    }
    /** How many banks the selection marks; 0 without one. */
    template <class Selection>
    static int countSelected(const Selection* selection)
    {
        return selection != nullptr ? selection->getNumSelected() : 0;
    }

    void setBankStatus(int bank) { setStatusString(m_bankPre + getBankNumberString(bank) + m_bankPost); }
    void setGlobalStatus() { setStatusString(m_globalStatus); }

    AllData* m_allData;
    const int m_messageId;
    const bool m_withGlobal;
    std::atomic<int> m_banksDone{0};
    std::atomic<int> m_numBanks{1};
    std::unique_ptr<BankJob> m_bankChild;
    std::unique_ptr<GlobalJob> m_globalChild;

private:
    void sessionProgressUpdated(UsbSession*, double progress) override
    {
        setProgress((m_banksDone.load() + progress) / m_numBanks.load());
    }

    std::mutex m_childLock;
    const juce::String m_bankPre;
    const juce::String m_bankPost;
    const juce::String m_globalStatus;
};
