/*
 * Answers the command manager's questions about the application's commands from one table indexed
 * by command id, and runs a command through the member function pointer in its row. Names and
 * enabled states are worked out anew at each query from the page being edited, the undo history,
 * the player and whatever dialog is showing. The object also listens to the message engine, which
 * must exist when it is constructed or the received-bank messages never arrive; those messages
 * lead to the saving of banks to files.
 */
#include "common/Core/ActionManager.h"

#include "common/AudioEngine/AudioPlayerManager.h"
#include "common/Base/ApplicationMessage.h"
#include "common/Base/MessageEngine.h"
#include "common/Core/CommandGroup.h"
#include "common/Core/Host.h"
#include "common/Core/Utilities.h"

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
    auto* host = CommandGroup::getHost();
    if (host == nullptr || host->getGuiController() == nullptr)
        return tableName;
    const int page = host->getCurrentEditTargetType();
    // Picks one of three text keys by the page being edited, so a single command id can serve
    // samples, effects and patterns; a page of another type keeps the table name.
    const auto byPage = [page, &tableName](const char* sample, const char* effect, const char* pattern)
    {
        switch (page)
        {
        case CommandGroup::kSamplePage:
            return getLocalizedString(sample);
        case CommandGroup::kEffectPage:
            return getLocalizedString(effect);
        case CommandGroup::kPatternPage:
            return getLocalizedString(pattern);
        default:
            return tableName;
        }
    };
    switch (id)
    {
    case CommandSamplePlayerPlayStop:
        // While the sample plays the command takes the Stop text, otherwise the Play text; without
        // a player the table name stands.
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
        // An undo step described as WaveEdit gives the text of Command_Name_Edit_Undo, then a
        // colon, then the text of UndoableAction_WaveEdit, so each description used for a step
        // needs a text under that key.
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
    // The table has kNumCommands + 1 rows and is indexed by the id itself; the range check above
    // keeps the read inside it and off row 0.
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

    // The tests below can only turn the command off, so a command stays inactive while the menus
    // may not run, whatever the undo history or the page says.
    bool active = executable;
    if (active && id == CommandEditUndo)
        active = CommandGroup::getUndoManager() != nullptr && CommandGroup::getUndoManager()->canUndo();
    if (active && id == CommandEditRedo)
        active = CommandGroup::getUndoManager() != nullptr && CommandGroup::getUndoManager()->canRedo();
    // Compared as a range of ids: any command given an id between these two would become inactive
    // as well. The sample range below depends on the order of the ids in the same way.
    if (id >= CommandEditCut && id <= CommandEditClear)
        active = false;
    if (active && id >= CommandSampleSelectAll && id <= CommandSampleRangeToSelected &&
        CommandGroup::getHost() != nullptr)
        active = CommandGroup::getHost()->getCurrentEditTargetType() == CommandGroup::kSamplePage;
    info.setActive(active);

    // A button bound to Play/Stop shows whether the sample plays.
    if (id == CommandSamplePlayerPlayStop && CommandGroup::getHost() != nullptr)
        if (auto* player = CommandGroup::getHost()->getAudioPlayerManager())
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
    // The controller is tested first because the terms after it dereference the pointer.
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
    // A failed receive is passed on too, because the handler has to drop a pending back-up target
    // either way.
    case MessageAllBanksReceived:
        m_bankMemoryCommands.handleAllBanksReceived(appMessage->getParam2() != 0);
        break;
    case MessageSelectedBankReceived:
        if (appMessage->getParam2() != 0)
            saveReceivedBankDataToFile();
        break;
    default:
        break;
    }
}
