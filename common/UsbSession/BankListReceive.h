#pragma once

#include <vector>

#include "common/UsbSession/BankListSession.h"
#include "common/UsbSession/BankReceive.h"
#include "common/UsbSession/GlobalReceive.h"

class AllData;

/** Takes a list of banks, and optionally then the global settings, from the
    instrument into an AllData in one communication session: all banks but the
    last in one dump session. Each received bank is stored into its slot on the
    message thread as soon as it is complete, so a failure or cancel keeps the
    banks before it. The data center's modified flag is put back afterwards,
    and the job's message tells whether everything arrived (1) or not (0).

    A slot that cannot store its bank does not break off the dump session: the
    job goes on and ends false with "Error_FileFailedToWriteTemporaryFile". */
class BankListReceive : public BankListSession<BankReceive, GlobalReceive>
{
public:
    ~BankListReceive() override;

protected:
    /** Status texts: preKey + bank letter + postKey per bank, globalKey for the
        global settings; an empty globalKey receives no global settings. */
    BankListReceive(AllData* allData, int messageId, const juce::String& preKey, const juce::String& postKey,
                    const juce::String& globalKey);

    /** The banks to receive, in order; called on the message thread. */
    virtual std::vector<int> getBanksToReceive() const = 0;

    bool process() override;

private:
    bool receiveAll(const std::vector<int>& banks);
};
