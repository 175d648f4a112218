#include "common/UsbSession/SelectedBankWrite.h"

#include "common/Base/MessageIds.h"
#include "common/GUI/Model/WriteBankSelectionState.h"

SelectedBankWrite::SelectedBankWrite(AllData* allData, WriteBankSelectionState* selection)
    : BankListWrite(allData, MessageSelectedBankWritten, "Communication_Status_SelectedBankWrite_Pre",
                    "Communication_Status_SelectedBankWrite_Post", {}),
      m_selection(selection), m_numSelected(selection != nullptr ? selection->getNumSelected() : 0)
{
}

bool SelectedBankWrite::setAllData(AllData* allData, WriteBankSelectionState* selection)
{
    if (isProcessing())
        return false;
    m_allData = allData;
    m_selection = selection;
    m_numSelected.store(selection != nullptr ? selection->getNumSelected() : 0);
    return true;
}

std::vector<int> SelectedBankWrite::getBanksToWrite() const
{
    std::vector<int> banks;
    for (int bank = 0; m_selection != nullptr && bank < WriteBankSelectionState::kNumBanks; ++bank)
        if (m_selection->isSelected(bank))
            banks.push_back(bank);
    return banks;
}
