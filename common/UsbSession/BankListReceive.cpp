/*
 * Receives a list of banks, and optionally the global settings, by running one child job after
 * another. Each item arrives in a temporary object and is copied into the AllData on the message
 * thread once it is complete. A cancel therefore drops the item in progress but keeps the banks
 * already stored. At the end process() restores the modified flag and broadcasts the outcome.
 */
#include "common/UsbSession/BankListReceive.h"

#include "common/Actions/ActionEnvironment.h"
#include "common/Base/ApplicationMessage.h"
#include "common/Base/BaseUtilities.h"
#include "common/Base/Exception.h"
#include "common/DataCenter/AllData.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/BankSet.h"
#include "common/DataCenter/DataCenter.h"
#include "common/DataCenter/GlobalData.h"

BankListReceive::BankListReceive(AllData* allData, int messageId, const juce::String& preKey,
                                 const juce::String& postKey, const juce::String& globalKey)
    : BankListSession(allData, messageId, preKey, postKey, globalKey)
{
}

BankListReceive::~BankListReceive() = default;

bool BankListReceive::process()
{
    startRun(std::make_unique<BankReceive>(nullptr, -1, false, true),
             std::make_unique<GlobalReceive>(nullptr));

    bool haveModified = false;
    bool wasModified = false;
    bool complete = false;
    const bool result = runFrame(
        [&]
        {
            beginJob();
            if (m_allData == nullptr)
                throw Exception("Error_UnknownError");
            std::vector<int> banks;
            // The flag and the bank list are read on the message thread before any bank is stored,
            // since storing could alter the flag.
            haveModified = commitOnMessageThread(
                [&]
                {
                    auto* dataCenter = ActionEnvironment::get().getDataCenter();
                    wasModified = dataCenter != nullptr && dataCenter->isModified();
                    banks = getBanksToReceive();
                });
            if (!haveModified)
                return false;
            complete = receiveAll(banks);
            return complete;
        });

    // Everything is captured by value, so the lambda depends neither on this job nor on the locals
    // of process().
    postToMessageThread(
        [haveModified, wasModified, complete, id = m_messageId]
        {
            // If the flag was never read, wasModified is just its initial false and must not be
            // written back.
            if (haveModified)
                if (auto* dataCenter = ActionEnvironment::get().getDataCenter())
                    dataCenter->setModified(wasModified);
            broadcastMessage(new ApplicationMessage(id, complete ? 1 : 0), nullptr);
        });
    return result;
}

bool BankListReceive::receiveAll(const std::vector<int>& banks)
{
    auto* bankSet = m_allData->getBankSet();
    m_numBanks.store(juce::jmax(1, static_cast<int>(banks.size())));
    bool storeFailed = false;
    for (size_t i = 0; i < banks.size(); ++i)
    {
        if (shouldCancel())
            return false;
        const int bank = banks[i];
        auto received = std::make_unique<BankData>();
        m_banksDone.store(static_cast<int>(i));
        // The last argument is true for all but the last bank: with eight banks, i = 0 to 6 keep
        // the dump session open and i = 7 ends it.
        m_bankChild->setBank(received.get(), bank, i + 1 < banks.size());
        setBankStatus(bank);
        if (!runChild(*m_bankChild) || shouldCancel())
            return false;
        bool stored = false;
        if (!commitOnMessageThread([&] { stored = bankSet->storeBankDataTo(received.get(), bank); }))
            return false;
        // A failed store is remembered and the remaining items are still received; the exception
        // follows at the end, so the run does not count as complete.
        storeFailed = storeFailed || !stored;
    }
    m_banksDone.store(static_cast<int>(banks.size()));

    if (m_withGlobal)
    {
        if (shouldCancel())
            return false;
        GlobalData received;
        m_globalChild->setGlobalData(&received);
        setGlobalStatus();
        if (!runChild(*m_globalChild))
            return false;
        auto* global = m_allData->getGlobalData();
        if (!commitOnMessageThread([&] { global->assign(received); }))
            return false;
    }
    if (storeFailed)
        throw Exception("Error_FileFailedToWriteTemporaryFile");
    setProgress(1.0);
    return true;
}
