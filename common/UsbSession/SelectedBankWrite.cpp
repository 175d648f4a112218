/*
 * Lets a bank list write take its list from a selection object. getBanksToWrite reads that object
 * when it is called, while setAllData keeps only a count for display.
 */
#include "common/UsbSession/SelectedBankWrite.h"

#include "common/Base/MessageIds.h"
#include "common/GUI/Model/WriteBankSelectionState.h"

SelectedBankWrite::SelectedBankWrite(AllData* allData, WriteBankSelectionState* selection)
    : BankListWrite(allData, MessageSelectedBankWritten, "Communication_Status_SelectedBankWrite_Pre",
                    "Communication_Status_SelectedBankWrite_Post", {})
{
    setAllData(allData, selection);
}

bool SelectedBankWrite::setAllData(AllData* allData, WriteBankSelectionState* selection)
{
    return storeWhileIdle(
        [&]
        {
            m_allData = allData;
            m_selection = selection;
            // A count taken now; later changes to the selection do not reach it.
            m_numSelected.store(countSelected(selection));
        });
}

std::vector<int> SelectedBankWrite::getBanksToWrite() const
{
    return getSelectedBanks(m_selection);
}
