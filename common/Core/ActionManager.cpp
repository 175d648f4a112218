#include "common/Core/ActionManager.h"

#include "common/Actions/EditSampleAction.h"
#include "common/Actions/EditSampleParameterAction.h"
#include "common/Actions/FsConvertAction.h"
#include "common/AudioEngine/AudioPlayerManager.h"
#include "common/Core/ApplicationMessage.h"
#include "common/Core/Exception.h"
#include "common/Core/FileDiscardChecker.h"
#include "common/Core/FileManager.h"
#include "common/Core/Host.h"
#include "common/Core/MessageEngine.h"
#include "common/Core/ModalRunner.h"
#include "common/Core/PreferencesData.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/AllData.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/BankSet.h"
#include "common/DataCenter/DataCenter.h"
#include "common/DataCenter/GlobalData.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SampleOperator.h"
#include "common/DataCenter/SampleSet.h"
#include "common/GUI/Model/ReceiveBankSelectionState.h"
#include "common/GUI/Model/WriteBankSelectionState.h"
#include "common/UsbSession/AllBankReceive.h"
#include "common/UsbSession/AllBankWrite.h"
#include "common/UsbSession/BankReceive.h"
#include "common/UsbSession/BankWrite.h"
#include "common/UsbSession/EffectReceive.h"
#include "common/UsbSession/EffectWrite.h"
#include "common/UsbSession/GlobalReceive.h"
#include "common/UsbSession/GlobalWrite.h"
#include "common/UsbSession/SampleReceive.h"
#include "common/UsbSession/SampleWrite.h"
#include "common/UsbSession/SelectedBankReceive.h"
#include "common/UsbSession/SelectedBankWrite.h"
#include "common/UsbSession/SequenceSetReceive.h"
#include "common/UsbSession/SequenceSetWrite.h"
#include "common/UsbSession/UsbSession.h"
#include "common/UsbSession/UsbSessionManager.h"

namespace
{
constexpr int kSamplePage = 1;
constexpr int kEffectPage = 2;
constexpr int kPatternPage = 3;

Host* getHost()
{
    return CTBXSingleton<Host>::sm_pInstance;
}

juce::UndoManager* getUndoManager()
{
    auto* host = getHost();
    return host != nullptr ? host->getUndoManager() : nullptr;
}
} // namespace

ActionManager::ActionManager()
{
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->addListener(this);
}

ActionManager::~ActionManager()
{
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->removeListener(this);
}

void ActionManager::getAllCommands(juce::Array<juce::CommandID>& commands)
{
    for (int id = 1; id <= kNumCommands; ++id)
        commands.add(id);
}

juce::String ActionManager::getOverriddenName(int id, const juce::String& tableName) const
{
    auto* host = getHost();
    if (host == nullptr || host->getGuiController() == nullptr)
        return tableName;
    const int page = host->getCurrentEditTargetType();
    const auto byPage = [page, &tableName](const char* sample, const char* effect, const char* pattern)
    {
        switch (page)
        {
        case kSamplePage:
            return getLocalizedString(sample);
        case kEffectPage:
            return getLocalizedString(effect);
        case kPatternPage:
            return getLocalizedString(pattern);
        default:
            return tableName;
        }
    };
    switch (id)
    {
    case CommandSamplePlayerPlayStop:
        if (auto* player = host->getAudioPlayerManager())
            return getLocalizedString(player->isSamplePlaying() ? "Command_Name_SamplePlayer_Stop"
                                                                : "Command_Name_SamplePlayer_Play");
        return tableName;
    case CommandReceiveEditTarget:
        return byPage("Command_Name_ReceiveSample", "Command_Name_ReceiveEffect",
                      "Command_Name_ReceiveSequence");
    case CommandTransmitEditTarget:
        return byPage("Command_Name_TransmitSample", "Command_Name_TransmitEffect",
                      "Command_Name_TransmitSequence");
    case CommandEditUndo:
        if (auto* undo = host->getUndoManager(); undo != nullptr && undo->canUndo())
            return getLocalizedString("Command_Name_Edit_Undo") + " : " +
                   getLocalizedString("UndoableAction_" + undo->getUndoDescription());
        return tableName;
    case CommandEditRedo:
        if (auto* undo = host->getUndoManager(); undo != nullptr && undo->canRedo())
            return getLocalizedString("Command_Name_Edit_Redo") + " : " +
                   getLocalizedString("UndoableAction_" + undo->getRedoDescription());
        return tableName;
    default:
        return tableName;
    }
}

void ActionManager::getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info)
{
    if (id < 1 || id > kNumCommands)
        return;
    const auto& row = m_descs[id];
    const int flags = row.flagsFunction != nullptr ? (this->*row.flagsFunction)(id) : 0;
    const auto tableName = getLocalizedString(row.nameKey);
    const auto category = getLocalizedString(row.categoryKey);
    const auto description =
        row.descriptionKey != nullptr ? getLocalizedString(row.descriptionKey) : tableName;

    // The names that follow the state read the undo history and the player,
    // which a running session may be changing: only while commands may run.
    const bool executable = canExecuteMenu();
    const auto name = executable ? getOverriddenName(id, tableName) : tableName;
    info.setInfo(name, description, category, flags);

    const auto key = getDefaultKeyPress(id);
    if (key.isValid())
        info.addDefaultKeypress(key.getKeyCode(), key.getModifiers());

    bool active = executable;
    if (active && id == CommandEditUndo)
        active = getUndoManager() != nullptr && getUndoManager()->canUndo();
    if (active && id == CommandEditRedo)
        active = getUndoManager() != nullptr && getUndoManager()->canRedo();
    if (id >= CommandEditCut && id <= CommandEditClear)
        active = false;
    if (active && id >= CommandSampleSelectAll && id <= CommandSampleRangeToSelected && getHost() != nullptr)
        active = getHost()->getCurrentEditTargetType() == kSamplePage;
    info.setActive(active);

    // A button bound to Play/Stop shows whether the sample plays.
    if (id == CommandSamplePlayerPlayStop && getHost() != nullptr)
        if (auto* player = getHost()->getAudioPlayerManager())
            info.setTicked(player->isSamplePlaying());
}

bool ActionManager::perform(const InvocationInfo& info)
{
    const int id = info.commandID;
    if (id < 1 || id > kNumCommands || m_descs[id].performFunction == nullptr)
        return false;
    performCommand(id);
    return true;
}

bool ActionManager::performCommand(int id)
{
    if (id < 1 || id > kNumCommands || m_descs[id].performFunction == nullptr)
        return false;
    return (this->*m_descs[id].performFunction)();
}

bool ActionManager::canExecuteMenu() const
{
    auto* controller = getGuiController();
    return controller != nullptr && !controller->isModalDialogShowing() &&
           !controller->isBankSelectShowing() && !controller->isOverlayComponentShowing() && m_menuEnabled;
}

void ActionManager::handleMessage(const juce::Message& message)
{
    const auto* appMessage = dynamic_cast<const ApplicationMessage*>(&message);
    if (appMessage == nullptr)
        return;
    switch (appMessage->getId())
    {
    case MessageAllBanksReceived:
    {
        // A back-up target serves one receive only, whatever its outcome.
        const auto target = m_backupTarget;
        m_backupTarget = juce::File();
        if (appMessage->getParam2() == 0 || target == juce::File())
            break;
        // The session is over; without the dialog's modal flag a failed
        // save can say so.
        if (auto* controller = getGuiController())
            controller->hideUsbSessionDialog();
        if (auto* files = getFileManager())
            files->executeSaveAllData(target);
        break;
    }
    case MessageSelectedBankReceived:
        if (appMessage->getParam2() != 0)
            saveReceivedBankDataToFile();
        break;
    default:
        break;
    }
}

FileManager* ActionManager::getFileManager() const
{
    auto* host = getHost();
    return host != nullptr ? host->getFileManager() : nullptr;
}

bool ActionManager::checkBankMemorySampleFreeSpace() const
{
    auto* dataCenter = getDataCenter();
    return dataCenter != nullptr && dataCenter->checkBankMemorySampleFreeSpace();
}

bool ActionManager::startUsbSession(UsbSession* job, const juce::String& titleKey, bool stopPlayers,
                                    GuiController::UsbSessionType dialogType)
{
    std::unique_ptr<UsbSession> owned(job);
    auto* host = getHost();
    auto* controller = getGuiController();
    auto* manager = host != nullptr ? host->getUsbSessionManager() : nullptr;
    if (owned == nullptr || controller == nullptr || manager == nullptr)
        return false;
    if (stopPlayers)
        if (auto* player = host->getAudioPlayerManager())
        {
            player->stopPreview();
            player->stopSample();
        }
    try
    {
        controller->showUsbSessionDialog(getLocalizedString(titleKey), dialogType);
        // Without the dialog nothing would show the session or give the modal flag back.
        if (!controller->isUsbSessionDialogShowing())
            return false;
        const bool started = manager->startSession(std::move(owned), false);
        // A job the manager refused is gone and no end will come for it; a job
        // that failed to start has its end relayed to the dialog, which shows it.
        if (!started && manager->getCurrentSession() != job)
            controller->hideUsbSessionDialog();
        return started;
    }
    catch (const Exception& exception)
    {
        controller->hideUsbSessionDialog();
        showMessageBox(exception);
        return false;
    }
}

bool ActionManager::confirmWritingData(bool mayBeSkipped, bool isWrite)
{
    auto* controller = getGuiController();
    if (controller == nullptr)
        return false;
    if (mayBeSkipped)
    {
        auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
        if (preferences == nullptr)
            return false;
        if (!preferences->m_warningBeforeWriting)
            return true;
    }
    return controller->openWriteWarningDialog(mayBeSkipped, isWrite);
}

int ActionManager::confirmFileOverwrite(const juce::String& fileName)
{
    ModalBox box;
    box.buttons = ModalBox::Buttons::yesNoCancel;
    box.icon = juce::AlertWindow::WarningIcon;
    box.title = getLocalizedString("ConfirmOverwrite_Title");
    box.message = getLocalizedString("ConfirmOverwrite_MessagePrefix") + " " + fileName + " " +
                  getLocalizedString("ConfirmOverwrite_MessagePostfix");
    box.buttonTexts.addArray({getLocalizedString("ConfirmOverwrite_ButtonOverwrite"),
                              getLocalizedString("ConfirmOverwrite_ButtonSaveAs"),
                              getLocalizedString("Button_Cancel")});
    const int result = runWithModalRunner([&](ModalRunner& runner) { return runner.runBox(box); });
    return result == 1 || result == 2 ? result : 0;
}

void ActionManager::saveReceivedBankDataToFile()
{
    auto* host = getHost();
    auto* files = getFileManager();
    auto* dataCenter = getDataCenter();
    if (host == nullptr || files == nullptr || dataCenter == nullptr)
        return;
    if (auto* controller = host->getGuiController())
        controller->hideUsbSessionDialog();
    auto* selection = host->getReceiveBankSelectionState();
    auto* bankSet = dataCenter->getAllData()->getBankSet();
    if (selection == nullptr || bankSet == nullptr)
        return;

    const auto saveSlot = [&](int slot, const juce::File& file)
    {
        BankData bank;
        if (bankSet->loadBankDataFrom(&bank, slot))
            files->executeSaveBankData(file, &bank);
    };

    if (!selection->isMultipleSelected())
    {
        for (int bank = 0; bank < ReceiveBankSelectionState::kNumBanks; ++bank)
            if (selection->isSelected(bank))
            {
                if (selection->getTargetFile() != juce::File())
                    saveSlot(bank, selection->getTargetFile());
                return;
            }
        return;
    }

    for (int bank = 0; bank < ReceiveBankSelectionState::kNumBanks; ++bank)
    {
        if (!selection->isSelected(bank))
            continue;
        const auto& folder = selection->getTargetFolder();
        auto file = folder.getChildFile(getFileNameByPrefix(selection->getFileNamePrefix(), bank));
        if (file.getParentDirectory() != folder)
        {
            // The prefix would put the file elsewhere: this bank is not saved, and says so.
            showMessageBox(juce::AlertWindow::WarningIcon,
                           getLocalizedString("Command_Name_BankMemoryReceiveBank"),
                           getLocalizedString("BankMemory_Receive_BankHeader") + getBankNumberString(bank) +
                               "\n" + getLocalizedString("MultipleFileSelector_InvalidPrefix"),
                           false);
            continue;
        }
        if (file.exists())
        {
            switch (confirmFileOverwrite(file.getFileName()))
            {
            case 1:
                break;
            case 2:
                file = files->showReceiveBankFileSelector();
                break;
            default:
                file = juce::File();
                break;
            }
        }
        if (file != juce::File())
            saveSlot(bank, file);
    }
}

bool ActionManager::performReceiveAllBanks()
{
    // A back-up that was chosen earlier must not take this receive's banks.
    m_backupTarget = juce::File();
    auto* dataCenter = getDataCenter();
    if (dataCenter == nullptr)
        return false;
    return startUsbSession(new AllBankReceive(dataCenter->getAllData()), "Command_Name_ReceiveAllBanks", true,
                           GuiController::bankMemoryWindowSession);
}

bool ActionManager::performWriteAllBanks()
{
    auto* dataCenter = getDataCenter();
    if (dataCenter == nullptr)
        return false;
    if (!confirmWritingData(false, true))
        return true;
    return startUsbSession(new AllBankWrite(dataCenter->getAllData()), "Command_Name_WriteAllBanks", true,
                           GuiController::bankMemoryWindowSession);
}

bool ActionManager::performReceiveCurrentBank()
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

bool ActionManager::performTransmitCurrentBank()
{
    auto* bank = getCurrentBankData();
    if (bank == nullptr)
        return false;
    if (!confirmWritingData(true, false))
        return true;
    return startUsbSession(new BankWrite(bank, -1, false), "Command_Name_TransmitCurrentBank", true,
                           GuiController::mainWindowSession);
}

bool ActionManager::performReceiveEditTarget()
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

bool ActionManager::performTransmitEditTarget()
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

bool ActionManager::performReceiveSample()
{
    auto* host = getHost();
    if (host == nullptr)
        return false;
    if (!checkBankMemorySampleFreeSpace())
    {
        showMessageBox("Error_NoFreeMemoryToReceiveSample", juce::AlertWindow::WarningIcon, false);
        return false;
    }
    return startUsbSession(new SampleReceive(host->getCurrentSampleNumber()), "Command_Name_ReceiveSample",
                           true, GuiController::mainWindowSession);
}

bool ActionManager::performTransmitSample()
{
    auto* host = getHost();
    auto* sample = getCurrentSampleData();
    if (host == nullptr || sample == nullptr)
        return false;
    return startUsbSession(
        new SampleWrite(sample, host->getCurrentSampleNumber(), SampleWrite::headerDataAndParameter),
        "Command_Name_TransmitSample", true, GuiController::mainWindowSession);
}

bool ActionManager::performPreviewParameter()
{
    auto* host = getHost();
    auto* sample = getCurrentSampleData();
    if (host == nullptr || sample == nullptr)
        return false;
    return startUsbSession(
        new SampleWrite(sample, host->getCurrentSampleNumber(), SampleWrite::parameterOnly),
        "Command_Name_TransmitSampleParameter", false, GuiController::mainWindowSession);
}

bool ActionManager::performReceiveSequence()
{
    return startUsbSession(new SequenceSetReceive(), "Command_Name_ReceiveSequence", false,
                           GuiController::mainWindowSession);
}

bool ActionManager::performTransmitSequence()
{
    auto* bank = getCurrentBankData();
    if (bank == nullptr)
        return false;
    return startUsbSession(new SequenceSetWrite(bank->getSequenceSet()), "Command_Name_TransmitSequence",
                           false, GuiController::mainWindowSession);
}

bool ActionManager::performReceiveEffect()
{
    return startUsbSession(new EffectReceive(), "Command_Name_ReceiveEffect", false,
                           GuiController::mainWindowSession);
}

bool ActionManager::performTransmitEffect()
{
    auto* bank = getCurrentBankData();
    if (bank == nullptr)
        return false;
    return startUsbSession(new EffectWrite(bank->getEffectData()), "Command_Name_TransmitEffect", false,
                           GuiController::mainWindowSession);
}

bool ActionManager::performReceiveGlobal()
{
    auto* dataCenter = getDataCenter();
    if (dataCenter == nullptr)
        return false;
    return startUsbSession(new GlobalReceive(dataCenter->getGlobalData()), "Command_Name_ReceiveGlobal",
                           false, GuiController::preferencesWindowSession);
}

bool ActionManager::performWriteGlobal()
{
    auto* dataCenter = getDataCenter();
    if (dataCenter == nullptr)
        return false;
    if (!confirmWritingData(false, true))
        return true;
    return startUsbSession(new GlobalWrite(dataCenter->getGlobalData()), "Command_Name_WriteGlobal", false,
                           GuiController::preferencesWindowSession);
}

bool ActionManager::performBankMemoryBackup()
{
    auto* files = getFileManager();
    auto* dataCenter = getDataCenter();
    if (files == nullptr || dataCenter == nullptr)
        return false;
    const auto target = files->showBackupFileSelector();
    if (target == juce::File())
        return false;
    m_backupTarget = target;
    const bool started =
        startUsbSession(new AllBankReceive(dataCenter->getAllData()), "Command_Name_ReceiveAllBanks", true,
                        GuiController::bankMemoryWindowSession);
    if (!started)
        m_backupTarget = juce::File();
    return started;
}

bool ActionManager::performBankMemoryRestore()
{
    auto* files = getFileManager();
    auto* dataCenter = getDataCenter();
    if (files == nullptr || dataCenter == nullptr)
        return false;
    if (!confirmWritingData(false, true))
        return true;
    if (!files->openAllData())
        return false;
    return startUsbSession(new AllBankWrite(dataCenter->getAllData()), "Command_Name_WriteAllBanks", true,
                           GuiController::bankMemoryWindowSession);
}

bool ActionManager::performBankMemoryReceiveBank()
{
    auto* host = getHost();
    auto* files = getFileManager();
    auto* dataCenter = getDataCenter();
    auto* selection = host != nullptr ? host->getReceiveBankSelectionState() : nullptr;
    if (files == nullptr || dataCenter == nullptr || selection == nullptr)
        return false;
    const int numSelected = selection->getNumSelected();
    if (numSelected < 1)
        return false;
    if (numSelected >= 2)
    {
        if (!files->showMultipleReceiveBankSelector())
            return false;
    }
    else
    {
        const auto file = files->showReceiveBankFileSelector();
        if (file == juce::File())
            return false;
        selection->setTargetFile(file);
    }
    return startUsbSession(new SelectedBankReceive(dataCenter->getAllData(), selection),
                           "Command_Name_BankMemoryReceiveBank", true,
                           GuiController::bankMemoryWindowSession);
}

bool ActionManager::performBankMemoryWriteBank()
{
    auto* host = getHost();
    auto* files = getFileManager();
    auto* dataCenter = getDataCenter();
    auto* selection = host != nullptr ? host->getWriteBankSelectionState() : nullptr;
    if (files == nullptr || dataCenter == nullptr || selection == nullptr)
        return false;
    if (selection->getNumSelected() < 1)
        return false;
    if (!confirmWritingData(true, true))
        return true;

    // Every file is checked and read before the bank memory image is touched,
    // so a missing or unreadable file changes nothing.
    for (int bank = 0; bank < WriteBankSelectionState::kNumBanks; ++bank)
        if (selection->isSelected(bank) && !selection->getBankFile(bank).existsAsFile())
        {
            showMessageBox(juce::AlertWindow::WarningIcon,
                           getLocalizedString("Command_Name_BankMemoryWriteBank"),
                           getLocalizedString("Action_NotFoundBankDataFile"), false);
            return false;
        }
    std::vector<std::pair<int, std::unique_ptr<BankData>>> loaded;
    for (int bank = 0; bank < WriteBankSelectionState::kNumBanks; ++bank)
    {
        if (!selection->isSelected(bank))
            continue;
        auto data = std::make_unique<BankData>();
        if (!files->executeLoadBankData(selection->getBankFile(bank), data.get()))
            return false;
        loaded.emplace_back(bank, std::move(data));
    }

    auto* allData = dataCenter->getAllData();
    allData->initialize();
    for (auto& [bank, data] : loaded)
        allData->getBankSet()->storeBankDataTo(data.get(), bank);
    return startUsbSession(new SelectedBankWrite(allData, selection), "Command_Name_BankMemoryWriteBank",
                           true, GuiController::bankMemoryWindowSession);
}
