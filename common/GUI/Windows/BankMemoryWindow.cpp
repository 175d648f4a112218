#include "common/GUI/Windows/BankMemoryWindow.h"

#include "common/Core/ApplicationMessage.h"
#include "common/Core/GuiController.h"
#include "common/Core/Utilities.h"
#include "common/GUI/Windows/BankMemoryMainComponent.h"

BankMemoryWindow::BankMemoryWindow()
    : juce::DocumentWindow("BankMemoryWindow", juce::Colours::white,
                           juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, true),
      m_content(new BankMemoryMainComponent())
{
    setContentOwned(m_content, true);
    centreWithSize(getWidth(), getHeight());
    setUsingNativeTitleBar(false);
    setName(getLocalizedString("BankMemory_DialogTitle"));
    setVisible(true);
    toFront(true);
}

BankMemoryWindow::~BankMemoryWindow() = default;

void BankMemoryWindow::closeButtonPressed()
{
    auto* controller = getGuiController();
    if (controller != nullptr && !controller->isModalDialogShowing())
        broadcastMessage(new ApplicationMessage(MessageBankMemoryWindowClosed), nullptr);
}
