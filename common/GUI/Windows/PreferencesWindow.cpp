#include "common/GUI/Windows/PreferencesWindow.h"

#include "common/Core/ActionManager.h"
#include "common/Core/ApplicationMessage.h"
#include "common/Core/GuiController.h"
#include "common/Core/Host.h"
#include "common/Core/Utilities.h"
#include "common/GUI/Windows/PreferencesDialogComponent.h"

PreferencesWindow::PreferencesWindow()
    : juce::DocumentWindow("PreferencesWindow", juce::Colours::white,
                           juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, true),
      m_content(new PreferencesDialogComponent())
{
    setContentOwned(m_content, true);
    centreWithSize(getWidth(), getHeight());
    setUsingNativeTitleBar(false);
    setName(getLocalizedString("Preferences_DialogTitle"));
    setVisible(true);
}

PreferencesWindow::~PreferencesWindow() = default;

void PreferencesWindow::closeButtonPressed()
{
    auto* controller = getGuiController();
    if (controller == nullptr || controller->isModalDialogShowing())
        return;
    broadcastMessage(new ApplicationMessage(MessagePreferencesWindowClosed), nullptr);
}

juce::ApplicationCommandTarget* PreferencesWindow::getNextCommandTarget()
{
    if (auto* host = CTBXSingleton<Host>::sm_pInstance)
        return host->getActionManager();
    return juce::JUCEApplication::getInstance();
}
