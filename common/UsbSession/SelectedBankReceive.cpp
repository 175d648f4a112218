/*
 * Adapts the bank list receive to a user's selection by supplying its messages and the list of
 * selected banks. The selection is kept by pointer and must stay valid for as long as the job may
 * read it.
 */
#include "common/UsbSession/SelectedBankReceive.h"

#include "common/Base/MessageIds.h"
#include "common/GUI/Model/ReceiveBankSelectionState.h"

SelectedBankReceive::SelectedBankReceive(AllData* allData, ReceiveBankSelectionState* selection)
    : BankListReceive(allData, MessageSelectedBankReceived, "Communication_Status_SelectedBankReceive_Pre",
                      "Communication_Status_SelectedBankReceive_Post", {})
{
    setAllData(allData, selection);
}

bool SelectedBankReceive::setAllData(AllData* allData, ReceiveBankSelectionState* selection)
{
    return storeWhileIdle(
        [&]
        {
            m_allData = allData;
            m_selection = selection;
            // The count is taken when the selection is set, while getBanksToReceive() reads the
            // selection anew on each call.
            m_numSelected.store(countSelected(selection));
        });
}

std::vector<int> SelectedBankReceive::getBanksToReceive() const
{
    return getSelectedBanks(m_selection);
}
