#include "common/GUI/Windows/ModelessWindow.h"

#include "common/Base/ApplicationMessage.h"
#include "common/Core/GuiController.h"
#include "common/Core/Host.h"
#include "common/Core/Utilities.h"

ModelessWindow::ModelessWindow(const juce::String& windowName, juce::Colour background,
                               juce::Component* content, const juce::String& title, int closedMessage,
                               Closing closing)
    : juce::DocumentWindow(windowName, background,
                           juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, true),
      m_closedMessage(closedMessage), m_closing(closing)
{
    setContentOwned(content, true);
    setUsingNativeTitleBar(false);
    setName(title);
    // The application's shortcuts answer from this window as from the main
    // window: a key its focused control does not take reaches the command
    // manager, and each command's target chain and enabled state decide.
    if (auto* host = CTBXSingleton<Host>::sm_pInstance)
        if (auto* commands = host->getCommandManager())
            addKeyListener(commands->getKeyMappings());
    m_tooltip->watch(*this);
}

ModelessWindow::~ModelessWindow()
{
    m_tooltip->forget(*this);
}

void ModelessWindow::closeButtonPressed()
{
    if (m_closing == Closing::unlessModalDialogShows)
    {
        auto* controller = getGuiController();
        if (controller == nullptr || controller->isModalDialogShowing())
            return;
    }
    broadcastMessage(new ApplicationMessage(m_closedMessage), nullptr);
}
