#include "common/Core/GuiController.h"

#include "common/Core/MessageEngine.h"
#include "common/GUI/MainWindow.h"

GuiController::GuiController()
{
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->addListener(this);
}

GuiController::~GuiController()
{
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->removeListener(this);
    m_mainWindow.reset();
}

bool GuiController::createMainWindow()
{
    m_mainWindow = std::make_unique<MainWindow>();
    changeEditPage(1);
    return true;
}

void GuiController::changeEditPage(int page)
{
    if (m_mainWindow == nullptr || page == m_currentEditPage || page < 0 || page > 4)
        return;
    m_currentEditPage = page;
}

void GuiController::handleMessage(const juce::Message&) {}
