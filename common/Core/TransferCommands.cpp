/*
 * Turns the communication commands into USB session jobs and runs them behind the communication
 * dialog. A perform method gathers what its job needs (the current bank, the sample and its
 * number, or the global data), asks the user first where data could be lost or a warning is due,
 * and passes a newly allocated job to startUsbSession(). The two edit target methods build no job
 * themselves but pick a sample, effect or pattern method by the page being edited. The Host, the
 * GUI controller and the session manager are looked up at each call rather than kept. Global
 * transfers use the preferences window's session type, the others the main window's.
 */
#include "common/Core/TransferCommands.h"

#include "common/AudioEngine/AudioPlayerManager.h"
#include "common/Base/Exception.h"
#include "common/Core/FileDiscardChecker.h"
#include "common/Core/Host.h"
#include "common/Core/PreferencesData.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/DataCenter.h"
#include "common/DataCenter/SampleData.h"
#include "common/UsbSession/BankReceive.h"
#include "common/UsbSession/BankWrite.h"
#include "common/UsbSession/EffectReceive.h"
#include "common/UsbSession/EffectWrite.h"
#include "common/UsbSession/GlobalReceive.h"
#include "common/UsbSession/GlobalWrite.h"
#include "common/UsbSession/SampleReceive.h"
#include "common/UsbSession/SampleWrite.h"
#include "common/UsbSession/SequenceSetReceive.h"
#include "common/UsbSession/SequenceSetWrite.h"
#include "common/UsbSession/UsbSession.h"
#include "common/UsbSession/UsbSessionManager.h"

TransferCommands::TransferCommands(ActionManager& actions) : CommandGroup(actions) {}

// Works in a fixed order: take ownership, check the central objects, silence the players if asked,
// open the dialog, then start the job. The result tells only whether the session started, not how
// the transfer ended.
bool TransferCommands::startUsbSession(UsbSession* job, const juce::String& titleKey, bool stopPlayers,
                                       GuiController::UsbSessionType dialogType)
{
    // Ownership is taken before the checks, so the early returns below delete the job and callers
    // can pass a bare new expression without cleaning up.
    std::unique_ptr<UsbSession> owned(job);
    auto* host = getHost();
    auto* controller = getGuiController();
    auto* manager = host != nullptr ? host->getUsbSessionManager() : nullptr;
    if (owned == nullptr || controller == nullptr || manager == nullptr)
        return false;
    // Stops both the preview and the sample player before the session starts; a missing player
    // manager is no reason to give up the transfer.
    if (stopPlayers)
        if (auto* player = host->getAudioPlayerManager())
        {
            player->stopPreview();
            player->stopSample();
        }
    try
    {
        // The dialog has to be up before the session starts, because even a start that fails
        // reports its end through it.
        controller->showUsbSessionDialog(getLocalizedString(titleKey), dialogType);
        // Without the dialog nothing would show the session or give the modal flag back.
        if (!controller->isUsbSessionDialogShowing())
            return false;
        // The move leaves owned empty. From here job serves only as an address to compare with the
        // manager's current session and must not be dereferenced, as the object may already be
        // gone.
        const bool started = manager->startSession(std::move(owned), false);
        // A job the manager refused is gone and no end will come for it; a job
        // that failed to start has its end relayed to the dialog, which shows it.
        if (!started && manager->getCurrentSession() != job)
            controller->hideUsbSessionDialog();
        return started;
    }
    catch (const Exception& exception)
    {
        // The dialog goes first because it holds the modal flag, and the message box can only be
        // shown once that flag can be taken.
        controller->hideUsbSessionDialog();
        showMessageBox(exception);
        return false;
    }
}

// The preference is consulted only when mayBeSkipped is true; with false the dialog is opened
// whatever the user has chosen. Missing preferences or a missing controller count as not
// confirmed.
bool TransferCommands::confirmWritingData(bool mayBeSkipped, bool isWrite)
{
    auto* controller = getGuiController();
    if (controller == nullptr)
        return false;
    if (mayBeSkipped)
    {
        auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
        if (preferences == nullptr)
            return false;
        // With the warning switched off, the write counts as confirmed without a dialog.
        if (!preferences->m_warningBeforeWriting)
            return true;
    }
    return controller->openWriteWarningDialog(mayBeSkipped, isWrite);
}

// A missing data centre gives the same false as a full memory, so performReceiveSample() stops in
// both cases.
bool TransferCommands::checkBankMemorySampleFreeSpace() const
{
    auto* dataCenter = getDataCenter();
    return dataCenter != nullptr && dataCenter->checkBankMemorySampleFreeSpace();
}

bool TransferCommands::performReceiveCurrentBank()
{
    auto* bank = getCurrentBankData();
    if (bank == nullptr)
        return false;
    // The received bank replaces the current one and empties the undo history.
    if (!FileDiscardChecker().execute())
        return false;
    return startUsbSession(new BankReceive(bank, -1, false, false), "Command_Name_ReceiveCurrentBank", true,
                           GuiController::mainWindowSession);
}

// Unlike receiving, this leaves the bank on the computer in place, so it asks for the write
// warning instead of the discard check.
bool TransferCommands::performTransmitCurrentBank()
{
    auto* bank = getCurrentBankData();
    if (bank == nullptr)
        return false;
    // Declining counts as a handled command: true comes back although no session was started, so
    // callers cannot read true as "sent".
    if (!confirmWritingData(true, false))
        return true;
    return startUsbSession(new BankWrite(bank, -1, false), "Command_Name_TransmitCurrentBank", true,
                           GuiController::mainWindowSession);
}

// Dispatches on the page being edited. A page other than sample, effect or pattern has nothing to
// receive and gives false.
bool TransferCommands::performReceiveEditTarget()
{
    auto* host = getHost();
    if (host == nullptr || host->getGuiController() == nullptr)
        return false;
    switch (host->getCurrentEditTargetType())
    {
    case kSamplePage:
        return performReceiveSample();
    case kEffectPage:
        return performReceiveEffect();
    case kPatternPage:
        return performReceiveSequence();
    default:
        return false;
    }
}

// The counterpart of performReceiveEditTarget(), with the same three pages; a new page type needs
// a case in both.
bool TransferCommands::performTransmitEditTarget()
{
    auto* host = getHost();
    if (host == nullptr || host->getGuiController() == nullptr)
        return false;
    switch (host->getCurrentEditTargetType())
    {
    case kSamplePage:
        return performTransmitSample();
    case kEffectPage:
        return performTransmitEffect();
    case kPatternPage:
        return performTransmitSequence();
    default:
        return false;
    }
}

bool TransferCommands::performReceiveSample()
{
    auto* host = getHost();
    if (host == nullptr)
        return false;
    // Checked before the job is created, so a lack of room is reported without opening the
    // communication dialog.
    if (!checkBankMemorySampleFreeSpace())
    {
        showMessageBox("Error_NoFreeMemoryToReceiveSample", juce::AlertWindow::WarningIcon, false);
        return false;
    }
    return startUsbSession(new SampleReceive(host->getCurrentSampleNumber()), "Command_Name_ReceiveSample",
                           true, GuiController::mainWindowSession);
}

bool TransferCommands::performTransmitSample()
{
    auto* host = getHost();
    auto* sample = getCurrentSampleData();
    if (host == nullptr || sample == nullptr)
        return false;
    // The data come from the bank's sample set index, the number from the Host, so both must stand
    // for the same sample when this runs. This job sends header, data and parameters, whereas
    // performPreviewParameter() sends parameters only.
    return startUsbSession(
        new SampleWrite(sample, host->getCurrentSampleNumber(), SampleWrite::headerDataAndParameter),
        "Command_Name_TransmitSample", true, GuiController::mainWindowSession);
}

bool TransferCommands::performPreviewParameter()
{
    auto* host = getHost();
    auto* sample = getCurrentSampleData();
    if (host == nullptr || sample == nullptr)
        return false;
    // The players are left running here (stopPlayers is false), unlike in the full sample
    // transfer.
    return startUsbSession(
        new SampleWrite(sample, host->getCurrentSampleNumber(), SampleWrite::parameterOnly),
        "Command_Name_TransmitSampleParameter", false, GuiController::mainWindowSession);
}

// No bank is handed to the job, so there is no bank check here, and no discard question is asked
// either.
bool TransferCommands::performReceiveSequence()
{
    return startUsbSession(new SequenceSetReceive(), "Command_Name_ReceiveSequence", false,
                           GuiController::mainWindowSession);
}

bool TransferCommands::performTransmitSequence()
{
    auto* bank = getCurrentBankData();
    if (bank == nullptr)
        return false;
    // Sends the bank's whole sequence set, not just the sequence selected in the Host.
    return startUsbSession(new SequenceSetWrite(bank->getSequenceSet()), "Command_Name_TransmitSequence",
                           false, GuiController::mainWindowSession);
}

bool TransferCommands::performReceiveEffect()
{
    return startUsbSession(new EffectReceive(), "Command_Name_ReceiveEffect", false,
                           GuiController::mainWindowSession);
}

bool TransferCommands::performTransmitEffect()
{
    auto* bank = getCurrentBankData();
    if (bank == nullptr)
        return false;
    return startUsbSession(new EffectWrite(bank->getEffectData()), "Command_Name_TransmitEffect", false,
                           GuiController::mainWindowSession);
}

bool TransferCommands::performReceiveGlobal()
{
    auto* dataCenter = getDataCenter();
    if (dataCenter == nullptr)
        return false;
    // The job works on the data centre's own global data object, which therefore has to outlive
    // the session.
    return startUsbSession(new GlobalReceive(dataCenter->getGlobalData()), "Command_Name_ReceiveGlobal",
                           false, GuiController::preferencesWindowSession);
}

bool TransferCommands::performWriteGlobal()
{
    auto* dataCenter = getDataCenter();
    if (dataCenter == nullptr)
        return false;
    // Passing false for mayBeSkipped makes the warning appear even if the user has switched it off
    // for other writes. As with the bank, declining returns true.
    if (!confirmWritingData(false, true))
        return true;
    return startUsbSession(new GlobalWrite(dataCenter->getGlobalData()), "Command_Name_WriteGlobal", false,
                           GuiController::preferencesWindowSession);
}
