#pragma once

#include <functional>

#include "common/DataCenter/DataSet.h"

class BankData;
class BankDataInformation;
class StoredBankData;

/** The eight stored bank slots A to H. Each slot keeps its bank in a
    temporary file, or in memory when its file could not be prepared. */
class BankSet : public DataSet
{
public:
    static constexpr int kNumBanks = 8;

    BankSet();
    BankSet(const BankSet& other);
    BankSet& operator=(const BankSet& other);
    ~BankSet() override;

    /** Slot by slot. */
    void assign(const BankSet& other);

    StoredBankData* getStoredBankData(int index) const;
    /** Null outside 0 to 7. */
    const BankDataInformation* getBankDataInformation(int index) const;
    /** True when all eight banks fit the instrument's memories. */
    bool isValidStorageSize() const;

    /** Slot index to bank; false for a bad index, a null bank or a failed slot. */
    bool loadBankDataFrom(BankData* bank, int index);
    /** Bank to slot index; on false the slot keeps its old bank. */
    bool storeBankDataTo(BankData* bank, int index);
    void copyBank(int from, int to);
    void swapBank(int a, int b);
    void updateBankDataInformation(const BankData* bank, int index);

    /** Reads the set's bank chunks into their slots; throws Exception, with
        every slot unchanged, when any of them cannot be read. */
    bool loadFromStream(juce::InputStream* stream) override;
    /** Reads the chunk and returns what puts it in place; nothing changes
        until that is called. */
    std::function<void()> prepareLoadFromStream(juce::InputStream* stream);

    juce::String getStreamId() override { return "4807BnkS"; }

    /** True when a slot could not get its temporary file and keeps its bank
        in memory instead. */
    bool usesMemoryFallback() const { return m_memoryFallback; }
    /** The per-user temporary folder when it belonged to another user and
        the slots keep their files in a private folder of this run instead;
        otherwise the nonexistent file. */
    juce::File getForeignTemporaryFolder() const;

private:
    void createSlots();

    bool m_memoryFallback = false;
};
