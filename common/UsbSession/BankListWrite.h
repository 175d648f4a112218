#pragma once

#include <memory>
#include <vector>

#include "common/UsbSession/BankListSession.h"
#include "common/UsbSession/BankWrite.h"
#include "common/UsbSession/GlobalWrite.h"

class AllData;
class BankData;

/** Sends a list of stored banks, and optionally then the global settings, to
    the instrument in one communication session: all banks but the last in one
    dump session.

    Each bank is loaded from its slot (on the message thread) one bank ahead of
    the one being written, so that a bank is written with "another bank
    follows" only when the next one is really loaded: a slot that cannot be
    loaded is skipped and never leaves the dump session open. A skipped bank
    does not break off the session either: the job goes on and ends false with
    "Error_FileFailedToReadTemporaryFile". */
class BankListWrite : public BankListSession<BankWrite, GlobalWrite>
{
public:
    ~BankListWrite() override;

protected:
    /** Status texts: preKey + bank letter + postKey per bank, globalKey for the
        global settings; an empty globalKey writes no global settings. A
        messageId above 0 is broadcast at the end with 1 when everything was
        written, else 0. */
    BankListWrite(AllData* allData, int messageId, const juce::String& preKey, const juce::String& postKey,
                  const juce::String& globalKey);

    /** The banks to write, in order; called on the message thread. */
    virtual std::vector<int> getBanksToWrite() const = 0;

    bool process() override;

private:
    bool writeAll(const std::vector<int>& banks);
    /** Loads the first loadable bank of banks from position from; its position, or
        -1 when none is left (or on a cancel). Notes each bank skipped. */
    int loadFrom(const std::vector<int>& banks, size_t from, std::unique_ptr<BankData>& loaded);

    bool m_loadFailed = false;
};
