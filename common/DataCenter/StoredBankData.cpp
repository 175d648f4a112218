/*
 * Copies, exchanges and loads stored banks by way of temporary BankData objects, and leaves the
 * storage itself to the virtual loadBankData() and storeBankData().
 */
#include "common/DataCenter/StoredBankData.h"

#include "common/DataCenter/BankData.h"

bool StoredBankData::assign(StoredBankData* other)
{
    if (other == nullptr || other == this)
        return other == this;
    BankData bank;
    return other->loadBankData(&bank) && storeBankData(&bank);
}

bool StoredBankData::swap(StoredBankData* other)
{
    if (other == nullptr || other == this)
        return other == this;
    BankData mine;
    BankData theirs;
    // Both banks are in memory before the first store, so a failure up to here leaves both slots
    // unchanged.
    if (!loadBankData(&mine) || !other->loadBankData(&theirs) || !storeBankData(&theirs))
        return false;
    if (other->storeBankData(&mine))
        return true;
    storeBankData(&mine); // puts this slot back, so that neither bank is lost
    return false;
}

bool StoredBankData::loadFromStream(juce::InputStream* stream)
{
    prepareLoadFromStream(stream)->commit();
    return true;
}
