#include "common/GUI/Windows/ModelessWindow.h"

#include "common/Core/ApplicationMessage.h"
#include "common/Core/GuiController.h"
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
}

ModelessWindow::~ModelessWindow() = default;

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
