/*
 * Builds the communication window in one go: it takes ownership of its content, follows the
 * content's size, then shows itself and turns modal without blocking.
 */
#include "common/GUI/Dialogs/UsbSessionDialog.h"

#include "common/GUI/Dialogs/ModalWindowHook.h"
#include "common/GUI/Dialogs/UsbSessionDialogComponent.h"

UsbSessionDialog::UsbSessionDialog(const juce::String& title)
    : juce::DocumentWindow("CommunicationProgressWindow", juce::Colours::white, 0, true),
      m_content(new UsbSessionDialogComponent())
{
    setContentOwned(m_content, true);
    centreWithSize(getWidth(), getHeight());
    setUsingNativeTitleBar(false);
    setResizable(false, false);
    setName(title);
    ModalWindowHook::prepare(*this);
    setVisible(true);
    toFront(true);
    enterModalState(true);
}

UsbSessionDialog::~UsbSessionDialog()
{
    // False also counts a modal window that another modal one covers.
    if (isCurrentlyModal(false))
        exitModalState(0);
}
