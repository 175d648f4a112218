/*
 * Fills the callback tables of the actions and the transfer jobs, and hands the player and session
 * manager the functions they ask for application state. The callbacks run long after install
 * returns, so they look up the objects they need and test them for null at each call. The two
 * managers, by contrast, are looked up once, during install: one that does not exist yet gets no
 * source, so install has to follow their creation.
 */
#include "common/Core/ApplicationEnvironment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "common/Actions/ActionEnvironment.h"
#include "common/AudioEngine/AudioPlayerManager.h"
#include "common/Core/CommandIds.h"
#include "common/Core/Host.h"
#include "common/Core/PreferencesData.h"
#include "common/Core/TransmitNoticeManager.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/DataCenter.h"
#include "common/DataCenter/GlobalData.h"
#include "common/DataCenter/SampleSet.h"
#include "common/UsbSession/TransferEnvironment.h"
#include "common/UsbSession/UsbSessionManager.h"

namespace
{
UsbSessionManager* getUsbSessionManager()
{
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    return host != nullptr ? host->getUsbSessionManager() : nullptr;
}

// Used twice, in the actions' enabled test and as the session manager's own switch, so both follow
// the same preference; missing preferences count as off.
bool isParameterChangeAllowed()
{
    auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
    return preferences != nullptr && preferences->m_enableParameterChange;
}

bool isPlaySelectionPreferred()
{
    auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
    return preferences != nullptr && preferences->m_audioPlaySelection;
}

int getGlobalMidiChannel()
{
    auto* dataCenter = getDataCenter();
    auto* global = dataCenter != nullptr ? dataCenter->getGlobalData() : nullptr;
    return global != nullptr ? global->getParameter(GlobalData::kGlobalMidiChannel) : 0;
}

void installActions(Host& host)
{
    auto& e = ActionEnvironment::get();
    e.getDataCenter = [] { return ::getDataCenter(); };
    e.getUndoManager = []() -> juce::UndoManager*
    {
        auto* current = CTBXSingleton<Host>::sm_pInstance;
        return current != nullptr ? current->getUndoManager() : nullptr;
    };
    e.sendParameterChange = [](int group, int subId, int value)
    {
        if (auto* manager = getUsbSessionManager())
            manager->sendParameterChangeMessage(group, subId, value);
    };
    // Needs both the preference and a valid port: with the preference on and no valid port the
    // answer is false.
    e.isParameterChangeEnabled = []
    {
        auto* manager = getUsbSessionManager();
        return isParameterChangeAllowed() && manager != nullptr && manager->isUsbPortValid();
    };
    // Actions run on the message thread only: the transfer jobs commit theirs there.
    e.transmitEffectLater = []
    {
        // Posted, so the transmit starts only after the action that asked for it has returned to
        // the message loop. The Host is looked up inside the posted call, as it may be gone by
        // then.
        juce::MessageManager::callAsync(
            []
            {
                auto* current = CTBXSingleton<Host>::sm_pInstance;
                if (auto* commands = current != nullptr ? current->getCommandManager() : nullptr)
                    commands->invokeDirectly(CommandTransmitEffect, true);
            });
    };
    e.sampleChanged = [](int sample)
    {
        if (auto* player = getAudioPlayerManager())
            player->sampleChanged(sample);
    };
    e.sampleParameterChanged = [](int sample)
    {
        if (auto* player = getAudioPlayerManager())
            player->sampleParameterChanged(sample);
    };
    e.getCurrentSampleNumber = []
    {
        // The 0 given without a bank or sample set cannot be told apart from a current index of 0.
        auto* bank = getCurrentBankData();
        return bank != nullptr && bank->getSampleSet() != nullptr ? bank->getSampleSet()->getCurrentIndex()
                                                                  : 0;
    };
    // Captures the Host by reference, so this callback must be replaced before that Host is
    // destroyed.
    e.clearSampleSelection = [&host] { host.clearSampleSelectedStatus(); };
    e.setSampleNotice = [](int sample, bool on) { setSampleTransmitNotice(sample, on); };
    e.getSampleNotice = [](int sample) { return getSampleTransmitNotice(sample); };
    e.setPatternNotice = [](bool on) { setPatternTransmitNotice(on); };
    e.showWarning = [](const juce::String& key)
    { showMessageBox(key, juce::AlertWindow::WarningIcon, false); };
}

void installTransfers()
{
    auto& e = TransferEnvironment::get();
    e.clearTransmitNotices = [] { clearTransmitNotice(); };
    e.resetCurrentSampleToPlayer = [](bool restart)
    {
        if (auto* current = CTBXSingleton<Host>::sm_pInstance)
            current->resetCurrentSampleToPlayer(restart);
    };
}
} // namespace

void ApplicationEnvironment::install(Host& host)
{
    installActions(host);
    installTransfers();

    // Both managers below are given functions, not values, so a later change of bank, preference
    // or MIDI channel shows at the next call without another install.
    if (auto* player = host.getAudioPlayerManager())
    {
        player->setCurrentBankSource([] { return getCurrentBankData(); });
        player->setPlaySelectionPreference(isPlaySelectionPreferred);
    }
    if (auto* session = host.getUsbSessionManager())
        session->setParameterChangeSource(isParameterChangeAllowed, getGlobalMidiChannel);
}
