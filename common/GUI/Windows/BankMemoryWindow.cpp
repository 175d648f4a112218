/*
 * Builds the bank memory window around a newly created main component, keeps a typed pointer to
 * it, then shows the window centred and in front.
 */
#include "common/GUI/Windows/BankMemoryWindow.h"

#include "common/Base/ApplicationMessage.h"
#include "common/Core/Utilities.h"
#include "common/GUI/Windows/BankMemoryMainComponent.h"

BankMemoryWindow::BankMemoryWindow()
    : ModelessWindow("BankMemoryWindow", juce::Colours::white, new BankMemoryMainComponent(),
                     getLocalizedString("BankMemory_DialogTitle"), MessageBankMemoryWindowClosed,
                     Closing::unlessModalDialogShows),
      m_content(static_cast<BankMemoryMainComponent*>(getContentComponent()))
{
    // Passing the present size back in changes the position alone.
    centreWithSize(getWidth(), getHeight());
    setVisible(true);
    toFront(true);
}

BankMemoryWindow::~BankMemoryWindow() = default;
