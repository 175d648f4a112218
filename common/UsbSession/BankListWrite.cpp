#include "common/UsbSession/BankListWrite.h"

#include "common/Core/ApplicationMessage.h"
#include "common/Core/Exception.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/AllData.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/BankSet.h"
#include "common/DataCenter/GlobalData.h"

namespace
{
juce::String keyOrUnknown(const juce::String& key)
{
    return key.isNotEmpty() ? key : juce::String("Error_UnknownError");
}
} // namespace

BankListWrite::BankListWrite(AllData* allData, int messageId, const juce::String& preKey,
                             const juce::String& postKey, const juce::String& globalKey)
    : m_allData(allData), m_messageId(messageId), m_bankPre(getLocalizedString(preKey)),
      m_bankPost(getLocalizedString(postKey)), m_withGlobal(globalKey.isNotEmpty()),
      m_globalStatus(m_withGlobal ? getLocalizedString(globalKey) : juce::String())
{
}

BankListWrite::~BankListWrite() = default;

void BankListWrite::cancel(int timeOutMilliseconds)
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

void BankListWrite::sessionProgressUpdated(UsbSession*, double progress)
{
    setProgress((m_banksDone.load() + progress) / m_numBanks.load());
}

bool BankListWrite::process()
{
    {
        // Fresh children for every run: the cancel of an earlier run stays with the old ones.
        const std::lock_guard<std::mutex> lock(m_childLock);
        m_bankChild = std::make_unique<BankWrite>(nullptr, -1, false);
        m_bankChild->addListener(this);
        m_globalChild = std::make_unique<GlobalWrite>(nullptr);
    }
    m_banksDone.store(0);
    m_numBanks.store(1);
    m_loadFailed = false;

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
        const int nextPosition = loadFrom(banks, static_cast<size_t>(position) + 1, next);
        if (shouldCancel())
            return false;

        const int bank = banks[static_cast<size_t>(position)];
        m_banksDone.store(position);
        m_bankChild->setBank(current.get(), bank, nextPosition >= 0);
        setStatusString(m_bankPre + getBankNumberString(bank) + m_bankPost);
        if (!m_bankChild->execute())
        {
            if (shouldCancel())
                return false;
            throw Exception(keyOrUnknown(m_bankChild->getErrorMessageKey()));
        }
        current = std::move(next);
        position = nextPosition;
    }
    if (shouldCancel())
        return false;
    m_banksDone.store(static_cast<int>(banks.size()));

    if (m_withGlobal)
    {
        GlobalData global;
        if (!commitOnMessageThread([&] { global.assign(*m_allData->getGlobalData()); }))
            return false;
        m_globalChild->setGlobalData(&global);
        setStatusString(m_globalStatus);
        if (!m_globalChild->execute())
        {
            if (shouldCancel())
                return false;
            throw Exception(keyOrUnknown(m_globalChild->getErrorMessageKey()));
        }
    }
    if (m_loadFailed)
        throw Exception("Error_FileFailedToReadTemporaryFile");
    setProgress(1.0);
    return true;
}
