/*
 * Supplies BankListWrite with the fixed bank list and the status text keys.
 */
#include "common/UsbSession/AllBankWrite.h"

AllBankWrite::AllBankWrite(AllData* allData)
    : BankListWrite(allData, 0, "Communication_Status_AllBankWrite_Bank_Pre",
                    "Communication_Status_AllBankWrite_Bank_Post", "Communication_Status_AllBankWrite_Global")
{
}

bool AllBankWrite::setAllData(AllData* allData)
{
    // Goes through storeWhileIdle so that a run keeps one target throughout.
    return storeWhileIdle([&] { m_allData = allData; });
}

std::vector<int> AllBankWrite::getBanksToWrite() const
{
    return {0, 1, 2, 3, 4, 5, 6, 7};
}
