#pragma once

#include "common/DataCenter/StoredBankData.h"

/** A stored bank slot that keeps its bank in memory; the fallback when the
    temporary file of a slot cannot be prepared. Always ready. */
class MemoryBasedStoredBankData : public StoredBankData
{
public:
    MemoryBasedStoredBankData();
    ~MemoryBasedStoredBankData() override;

    bool saveToStream(juce::OutputStream* stream) override;
    int getStreamLength() override;
    void initialize() override;

    bool assign(StoredBankData* other) override;
    bool swap(StoredBankData* other) override;
    bool loadBankData(BankData* bank) override;
    bool storeBankData(BankData* bank) override;
    std::unique_ptr<PendingLoad> prepareLoadFromStream(juce::InputStream* stream) override;

private:
    std::unique_ptr<BankData> m_bank;
};
