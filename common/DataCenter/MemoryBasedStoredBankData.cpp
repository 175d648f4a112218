/*
 * Holds one bank in memory and copies it in and out on request, refreshing the slot's information
 * from the bank when it is saved, initialised, loaded or stored. Loading from a stream takes two
 * steps: prepareLoadFromStream() fills a separate bank, and commit() on the returned object puts
 * it in the slot.
 */
#include "common/DataCenter/MemoryBasedStoredBankData.h"

#include "common/DataCenter/BankData.h"

namespace
{
// Refers to the slot's own members, so the slot must outlive it. Dropping it without a commit
// leaves the slot unchanged.
class MemoryPendingLoad : public StoredBankData::PendingLoad
{
public:
    MemoryPendingLoad(std::unique_ptr<BankData> bank, std::unique_ptr<BankData>& target,
                      BankDataInformation& information)
        : m_bank(std::move(bank)), m_target(target), m_information(information)
    {
    }

    void commit() override
    {
        // Must come before the swap, after which m_bank is the slot's former bank, freed together
        // with this object.
        m_information.updateInformationFrom(m_bank.get());
        m_target.swap(m_bank);
    }

private:
    std::unique_ptr<BankData> m_bank;
    std::unique_ptr<BankData>& m_target;
    BankDataInformation& m_information;
};
} // namespace

MemoryBasedStoredBankData::MemoryBasedStoredBankData() : m_bank(std::make_unique<BankData>())
{
    m_information.updateInformationFrom(m_bank.get());
}

MemoryBasedStoredBankData::~MemoryBasedStoredBankData() = default;

bool MemoryBasedStoredBankData::saveToStream(juce::OutputStream* stream)
{
    m_information.updateInformationFrom(m_bank.get());
    return m_bank->saveToStream(stream);
}

int MemoryBasedStoredBankData::getStreamLength()
{
    return m_bank->getStreamLength();
}

void MemoryBasedStoredBankData::initialize()
{
    m_bank->initialize();
    m_information.updateInformationFrom(m_bank.get());
}

bool MemoryBasedStoredBankData::assign(StoredBankData* other)
{
    // Two memory slots copy directly; another kind of slot goes through the base class.
    auto* memory = dynamic_cast<MemoryBasedStoredBankData*>(other);
    if (memory == nullptr)
        return StoredBankData::assign(other);
    if (memory != this)
    {
        *m_bank = *memory->m_bank;
        m_information = memory->m_information;
    }
    return true;
}

bool MemoryBasedStoredBankData::swap(StoredBankData* other)
{
    auto* memory = dynamic_cast<MemoryBasedStoredBankData*>(other);
    if (memory == nullptr)
        return StoredBankData::swap(other);
    // Only the pointers change hands. A pending load refers to the member, not to the bank, so it
    // still commits to the slot it was prepared for.
    m_bank.swap(memory->m_bank);
    std::swap(m_information, memory->m_information);
    return true;
}

bool MemoryBasedStoredBankData::loadBankData(BankData* bank)
{
    if (bank == nullptr)
        return false;
    *bank = *m_bank;
    m_information.updateInformationFrom(bank);
    return true;
}

bool MemoryBasedStoredBankData::storeBankData(BankData* bank)
{
    if (bank == nullptr)
        return false;
    *m_bank = *bank;
    m_information.updateInformationFrom(bank);
    return true;
}

std::unique_ptr<StoredBankData::PendingLoad>
MemoryBasedStoredBankData::prepareLoadFromStream(juce::InputStream* stream)
{
    // An exception thrown by the load passes through before the slot has been touched.
    auto bank = std::make_unique<BankData>();
    bank->loadFromStream(stream);
    return std::make_unique<MemoryPendingLoad>(std::move(bank), m_bank, m_information);
}
