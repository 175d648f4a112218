#include "common/UsbSession/SelectedBankReceive.h"

#include "common/Base/MessageIds.h"
#include "common/GUI/Model/ReceiveBankSelectionState.h"

SelectedBankReceive::SelectedBankReceive(AllData* allData, ReceiveBankSelectionState* selection)
    : BankListReceive(allData, MessageSelectedBankReceived, "Communication_Status_SelectedBankReceive_Pre",
                      "Communication_Status_SelectedBankReceive_Post", {}),
      m_selection(selection), m_numSelected(selection != nullptr ? selection->getNumSelected() : 0)
{
}

bool SelectedBankReceive::setAllData(AllData* allData, ReceiveBankSelectionState* selection)
{
    if (isProcessing())
        return false;
    m_allData = allData;
    m_selection = selection;
    m_numSelected.store(selection != nullptr ? selection->getNumSelected() : 0);
    return true;
}

std::vector<int> SelectedBankReceive::getBanksToReceive() const
{
    std::vector<int> banks;
    for (int bank = 0; m_selection != nullptr && bank < ReceiveBankSelectionState::kNumBanks; ++bank)
        if (m_selection->isSelected(bank))
            banks.push_back(bank);
    return banks;
}
