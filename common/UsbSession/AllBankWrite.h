#pragma once

#include "common/UsbSession/BankListWrite.h"

/** Sends banks A to H of an AllData and then its global settings to the
    instrument. It broadcasts no message and leaves the modified flag alone. */
class AllBankWrite : public BankListWrite
{
public:
    /** The all data is not owned and must outlive the job. */
    explicit AllBankWrite(AllData* allData);

    /** False while the job runs; otherwise stores the all data. */
    bool setAllData(AllData* allData);

protected:
    std::vector<int> getBanksToWrite() const override;
};
