/*
 * Supplies the fixed bank list, the message id and the status text keys, while BankListReceive
 * runs the transfer.
 */
#include "common/UsbSession/AllBankReceive.h"

#include "common/Base/MessageIds.h"

AllBankReceive::AllBankReceive(AllData* allData)
    : BankListReceive(allData, MessageAllBanksReceived, "Communication_Status_AllBankReceive_Bank_Pre",
                      "Communication_Status_AllBankReceive_Bank_Post",
                      "Communication_Status_AllBankReceive_Global")
{
}

bool AllBankReceive::setAllData(AllData* allData)
{
    // The pointer may change just between runs, because a run reads it repeatedly.
    return storeWhileIdle([&] { m_allData = allData; });
}

std::vector<int> AllBankReceive::getBanksToReceive() const
{
    return {0, 1, 2, 3, 4, 5, 6, 7};
}
