#pragma once

#include "common/Core/CommandGroup.h"
#include "common/Core/GuiController.h"

class UsbSession;

/** The handlers of the communication commands of the main and preferences
    windows (the current bank, the edit target, the sample, its parameters,
    the pattern set, the effect and the global data), and the two steps every
    transfer shares: the write warning and the start of the session behind the
    communication dialog. */
class TransferCommands : private CommandGroup
{
public:
    explicit TransferCommands(ActionManager& actions);

    /** Takes the job over and starts it behind the communication dialog; false
        when it did not start (the job is then deleted). */
    bool startUsbSession(UsbSession* job, const juce::String& titleKey, bool stopPlayers,
                         GuiController::UsbSessionType dialogType);
    /** The warning before writing to the instrument; true when confirmed. */
    bool confirmWritingData(bool mayBeSkipped, bool isWrite);

    bool performReceiveCurrentBank();
    bool performTransmitCurrentBank();
    bool performReceiveEditTarget();
    bool performTransmitEditTarget();
    bool performReceiveSample();
    bool performTransmitSample();
    bool performPreviewParameter();
    bool performReceiveSequence();
    bool performTransmitSequence();
    bool performReceiveEffect();
    bool performTransmitEffect();
    bool performReceiveGlobal();
    bool performWriteGlobal();

private:
    bool checkBankMemorySampleFreeSpace() const;
};
