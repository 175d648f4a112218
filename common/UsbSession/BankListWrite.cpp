/*
 * Writes a series of stored banks and then, if wanted, the global settings through two child jobs.
 * process() fetches the bank list on the message thread, and writeAll() walks it with two buffers,
 * the bank being written and the one after it, which loadFrom() fills. A slot that fails to load
 * only sets m_loadFailed, which becomes an error once the rest has been sent.
 */
#include "common/UsbSession/BankListWrite.h"

#include "common/Base/ApplicationMessage.h"
#include "common/Base/BaseUtilities.h"
#include "common/Base/Exception.h"
#include "common/DataCenter/AllData.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/BankSet.h"
#include "common/DataCenter/GlobalData.h"

BankListWrite::BankListWrite(AllData* allData, int messageId, const juce::String& preKey,
                             const juce::String& postKey, const juce::String& globalKey)
    : BankListSession(allData, messageId, preKey, postKey, globalKey)
{
}

BankListWrite::~BankListWrite() = default;

bool BankListWrite::process()
{
    startRun(std::make_unique<BankWrite>(nullptr, -1, false), std::make_unique<GlobalWrite>(nullptr));
    m_loadFailed = false;

    // Stays false when the run ends before the size check has passed, and then no completion
    // message goes out. Later failures, a throw from writeAll() included, leave complete false and
    // broadcast 0.
    bool sizeChecked = false;
    bool complete = false;
    const bool result = runFrame(
        [&]
        {
            beginJob();
            if (m_allData == nullptr)
                throw Exception("Error_UnknownError");
            bool validSize = false;
            std::vector<int> banks;
            if (!commitOnMessageThread(
                    [&]
                    {
                        validSize = m_allData->getBankSet()->isValidStorageSize();
                        banks = getBanksToWrite();
                    }))
                return false;
            if (!validSize)
                throw Exception("Error_UsbFailedIllegalBankSetSize");
            sizeChecked = true;
            complete = writeAll(banks);
            return complete;
        });

    if (sizeChecked && m_messageId > 0)
        postToMessageThread([complete, id = m_messageId]
                            { broadcastMessage(new ApplicationMessage(id, complete ? 1 : 0), nullptr); });
    return result;
}

int BankListWrite::loadFrom(const std::vector<int>& banks, size_t from, std::unique_ptr<BankData>& loaded)
{
    auto* bankSet = m_allData->getBankSet();
    for (size_t i = from; i < banks.size(); ++i)
    {
        if (shouldCancel())
            return -1;
        auto bank = std::make_unique<BankData>();
        bool ok = false;
        if (!commitOnMessageThread([&] { ok = bankSet->loadBankDataFrom(bank.get(), banks[i]); }))
            return -1;
        if (ok)
        {
            loaded = std::move(bank);
            return static_cast<int>(i);
        }
        m_loadFailed = true;
    }
    return -1;
}

bool BankListWrite::writeAll(const std::vector<int>& banks)
{
    m_numBanks.store(juce::jmax(1, static_cast<int>(banks.size())));
    std::unique_ptr<BankData> current;
    int position = loadFrom(banks, 0, current);
    while (position >= 0)
    {
        if (shouldCancel())
            return false;
        std::unique_ptr<BankData> next;
        // With banks {0, 2, 5} and slot 2 unloadable, bank 0 is written at position 0 with
        // nextPosition 2, so another bank follows; bank 5 then goes out at position 2 as the last
        // one, its progress starting at 2/3.
        const int nextPosition = loadFrom(banks, static_cast<size_t>(position) + 1, next);
        // A cancel during the load also gives -1, which would otherwise pass for the end of the
        // list.
        if (shouldCancel())
            return false;

        const int bank = banks[static_cast<size_t>(position)];
        m_banksDone.store(position);
        m_bankChild->setBank(current.get(), bank, nextPosition >= 0);
        setBankStatus(bank);
        if (!runChild(*m_bankChild))
            return false;
        current = std::move(next);
        position = nextPosition;
    }
    if (shouldCancel())
        return false;
    m_banksDone.store(static_cast<int>(banks.size()));

    if (m_withGlobal)
    {
        // The child is given the address of this copy, so it has to outlive runChild(); it is
        // filled on the message thread.
        GlobalData global;
        if (!commitOnMessageThread([&] { global.assign(*m_allData->getGlobalData()); }))
            return false;
        m_globalChild->setGlobalData(&global);
        setGlobalStatus();
        if (!runChild(*m_globalChild))
            return false;
    }
    // Raised only here, so that a skipped slot costs neither the remaining banks nor the global
    // settings.
    if (m_loadFailed)
        throw Exception("Error_FileFailedToReadTemporaryFile");
    setProgress(1.0);
    return true;
}
