#include "common/GUI/PreferencesWindow.h"

#include "common/Core/ApplicationMessage.h"
#include "common/Core/GuiController.h"
#include "common/Core/Host.h"
#include "common/Core/Utilities.h"

namespace
{
bool isModalDialogShowing()
{
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    auto* controller = host != nullptr ? host->getGuiController() : nullptr;
    return controller != nullptr && controller->isModalDialogShowing();
}

/** Gives a window an empty content of the given size and shows it. */
void showWithContent(juce::DocumentWindow& window, int width, int height)
{
    window.setUsingNativeTitleBar(true);
    auto* content = new juce::Component();
    content->setSize(width, height);
    window.setContentOwned(content, true);
    window.centreWithSize(window.getWidth(), window.getHeight());
    window.setVisible(true);
}
} // namespace

PreferencesWindow::PreferencesWindow()
    : juce::DocumentWindow(getLocalizedString("Preferences_DialogTitle"), juce::Colours::lightgrey,
                           juce::DocumentWindow::closeButton)
{
    showWithContent(*this, 480, 360);
}

PreferencesWindow::~PreferencesWindow() = default;

void PreferencesWindow::closeButtonPressed()
{
    if (!isModalDialogShowing())
        broadcastMessage(new ApplicationMessage(MessagePreferencesWindowClosed), nullptr);
}
