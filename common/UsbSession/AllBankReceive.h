#pragma once

#include "common/UsbSession/BankListReceive.h"

/** Takes banks A to H and then the global settings from the instrument into
    an AllData; message 5 (MessageAllBanksReceived) at the end. */
class AllBankReceive : public BankListReceive
{
public:
    /** The all data is not owned and must outlive the job. */
    explicit AllBankReceive(AllData* allData);

    /** False while the job runs; otherwise stores the all data. */
    bool setAllData(AllData* allData);

protected:
    std::vector<int> getBanksToReceive() const override;
};
