#pragma once

#include <atomic>

#include "common/UsbSession/BankListWrite.h"

class WriteBankSelectionState;

/** Sends the stored banks chosen in the bank memory window to the instrument;
    message 7 (MessageSelectedBankWritten) at the end, unless the banks do not
    fit the instrument's memory. */
class SelectedBankWrite : public BankListWrite
{
public:
    /** Neither is owned; both must outlive the job. */
    SelectedBankWrite(AllData* allData, WriteBankSelectionState* selection);

    /** False while the job runs; otherwise stores both and reads the number selected. */
    bool setAllData(AllData* allData, WriteBankSelectionState* selection);
    int getNumSelected() const { return m_numSelected.load(); }

protected:
    std::vector<int> getBanksToWrite() const override;

private:
    WriteBankSelectionState* m_selection = nullptr;
    std::atomic<int> m_numSelected{0};
};
