#include "common/Core/WindowCommands.h"

#include "common/Base/ApplicationMessage.h"
#include "common/Base/MessageEngine.h"
#include "common/Core/ActionManager.h"
#include "common/Core/FileDiscardChecker.h"
#include "common/Core/GuiController.h"
#include "common/Core/Host.h"
#include "common/Core/Utilities.h"

WindowCommands::WindowCommands(ActionManager& actions) : CommandGroup(actions) {}

bool WindowCommands::performShowBankMemoryEdit()
{
    if (auto* controller = getGuiController())
        controller->showBankMemoryManageWindow();
    return true;
}

bool WindowCommands::performGuiUpdateFileTree()
{
    if (CTBXSingleton<MessageEngine>::sm_pInstance != nullptr)
        broadcastMessage(new ApplicationMessage(MessageUpdateFileTree), &m_actions);
    return true;
}

bool WindowCommands::performPreferences()
{
    if (auto* controller = getGuiController())
        controller->showPreferencesDialog();
    return true;
}

bool WindowCommands::performAbout()
{
    if (auto* controller = getGuiController())
        controller->showAboutComponent();
    return true;
}

bool WindowCommands::performQuit()
{
    // The Host refuses open requests while it asks and once it quits.
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    const bool mayQuit = host != nullptr ? host->receiveQuitRequest() : FileDiscardChecker().execute();
    // In a test there is no application object, and quitting would end the test's message loop.
    if (mayQuit && juce::JUCEApplicationBase::getInstance() != nullptr)
        juce::JUCEApplicationBase::quit();
    return mayQuit;
}
