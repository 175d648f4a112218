#pragma once

#include <memory>

#include "common/DataCenter/BankDataInformation.h"
#include "common/DataCenter/Data.h"

class BankData;

/** One of the eight stored bank slots A to H. It keeps the bank somewhere of
    its own (a temporary file or memory) and only its summary at hand; its
    chunk is the stored bank's "4807BnkD" chunk. */
class StoredBankData : public Data
{
public:
    /** A bank read from a stream but not yet put in the slot: the slot
        changes only when commit() is called, and not at all otherwise. */
    class PendingLoad
    {
    public:
        virtual ~PendingLoad() = default;
        virtual void commit() = 0;
    };

    StoredBankData() = default;
    ~StoredBankData() override = default;

    const BankDataInformation& getBankDataInformation() const { return m_information; }
    void updateBankDataInformation(const BankData* bank) { m_information.updateInformationFrom(bank); }

    juce::String getStreamId() override { return "4807BnkD"; }

    /** Makes this slot hold a copy of the other's bank; false when that
        failed, and this slot is then unchanged. */
    virtual bool assign(StoredBankData* other);
    /** Exchanges the banks of the two slots; false when that failed, and
        both are then unchanged. */
    virtual bool swap(StoredBankData* other);
    /** Copies the stored bank into bank; on false bank may be partly loaded. */
    virtual bool loadBankData(BankData* bank) = 0;
    /** Stores a copy of bank; on false the slot keeps its old bank. */
    virtual bool storeBankData(BankData* bank) = 0;

    /** Reads a "4807BnkD" chunk and prepares it for the slot; throws
        Exception, with the slot unchanged, when it cannot. */
    virtual std::unique_ptr<PendingLoad> prepareLoadFromStream(juce::InputStream* stream) = 0;

    /** Prepares and commits at once. */
    bool loadFromStream(juce::InputStream* stream) override;

protected:
    BankDataInformation m_information;
};
