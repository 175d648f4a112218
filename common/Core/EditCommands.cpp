/*
 * Carries out undo, redo and the two initialisations, reaching the Host and the data centre
 * through the CommandGroup helpers. Each handler returns false when an object it needs is absent,
 * and undo and redo also when the undo manager has nothing to do.
 */
#include "common/Core/EditCommands.h"

#include "common/Core/ActionManager.h"
#include "common/Core/Host.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/DataCenter.h"
#include "common/DataCenter/GlobalData.h"

EditCommands::EditCommands(ActionManager& actions) : CommandGroup(actions) {}

bool EditCommands::performEditUndo()
{
    auto* undo = getUndoManager();
    return undo != nullptr && undo->undo();
}

bool EditCommands::performEditRedo()
{
    auto* undo = getUndoManager();
    return undo != nullptr && undo->redo();
}

bool EditCommands::performEditInitSample()
{
    auto* host = getHost();
    auto* dataCenter = getDataCenter();
    if (host == nullptr || dataCenter == nullptr)
        return false;
    dataCenter->clearSample(host->getCurrentSampleNumber());
    return true;
}

bool EditCommands::performEditInitGlobal()
{
    auto* dataCenter = getDataCenter();
    auto* global = dataCenter != nullptr ? dataCenter->getGlobalData() : nullptr;
    if (global == nullptr)
        return false;
    // Asked only once the global data are known to exist; a refusal returns before anything has
    // changed.
    if (!showMessageBox(juce::AlertWindow::WarningIcon, getLocalizedString("Command_Name_Edit_InitGlobal"),
                        getLocalizedString("Question_Global_Init"), true))
        return false;
    global->initialize();
    // Sent after initialize(), so that listeners of the action manager read the new values.
    broadcastChangeMessage(&m_actions);
    return true;
}
