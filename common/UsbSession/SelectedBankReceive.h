#pragma once

#include <atomic>

#include "common/UsbSession/BankListReceive.h"

class ReceiveBankSelectionState;

/** Takes the banks chosen in the bank memory window from the instrument into
    an AllData; message 6 (MessageSelectedBankReceived) at the end. */
class SelectedBankReceive : public BankListReceive
{
public:
    /** Neither is owned; both must outlive the job. */
    SelectedBankReceive(AllData* allData, ReceiveBankSelectionState* selection);

    /** False while the job runs; otherwise stores both and reads the number selected. */
    bool setAllData(AllData* allData, ReceiveBankSelectionState* selection);
    int getNumSelected() const { return m_numSelected.load(); }

protected:
    std::vector<int> getBanksToReceive() const override;

private:
    ReceiveBankSelectionState* m_selection = nullptr;
    std::atomic<int> m_numSelected{0};
};
