#include "common/Actions/ActionEnvironment.h"

#include "common/AudioEngine/AudioPlayerManager.h"
#include "common/Core/Host.h"
#include "common/Core/PreferencesData.h"
#include "common/Core/TransmitNoticeManager.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/DataCenter.h"
#include "common/DataCenter/SampleSet.h"
#include "common/UsbSession/UsbSessionManager.h"

namespace
{
UsbSessionManager* getUsbSessionManager()
{
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    return host != nullptr ? host->getUsbSessionManager() : nullptr;
}
} // namespace

ActionEnvironment ActionEnvironment::makeDefaults()
{
    ActionEnvironment e;
    e.getDataCenter = [] { return ::getDataCenter(); };
    e.getUndoManager = []() -> juce::UndoManager*
    {
        auto* host = CTBXSingleton<Host>::sm_pInstance;
        return host != nullptr ? host->getUndoManager() : nullptr;
    };
    e.sendParameterChange = [](int group, int subId, int value)
    {
        if (auto* manager = getUsbSessionManager())
            manager->sendParameterChangeMessage(group, subId, value);
    };
    e.isParameterChangeEnabled = []
    {
        auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
        auto* manager = getUsbSessionManager();
        return preferences != nullptr && preferences->m_enableParameterChange && manager != nullptr &&
               manager->isUsbPortValid();
    };
    e.transmitEffectLater = [] {};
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
        auto* bank = getCurrentBankData();
        return bank != nullptr && bank->getSampleSet() != nullptr ? bank->getSampleSet()->getCurrentIndex()
                                                                  : 0;
    };
    e.clearSampleSelection = [] {};
    e.setSampleNotice = [](int sample, bool on) { setSampleTransmitNotice(sample, on); };
    e.getSampleNotice = [](int sample) { return getSampleTransmitNotice(sample); };
    e.setPatternNotice = [](bool on) { setPatternTransmitNotice(on); };
    e.broadcastDataChanged = [] { ::broadcastChangeMessage(nullptr); };
    e.showWarning = [](const juce::String& key)
    { showMessageBox(key, juce::AlertWindow::WarningIcon, false); };
    return e;
}

ActionEnvironment& ActionEnvironment::get()
{
    static ActionEnvironment environment = makeDefaults();
    return environment;
}

void ActionEnvironment::restoreDefaults()
{
    get() = makeDefaults();
}
