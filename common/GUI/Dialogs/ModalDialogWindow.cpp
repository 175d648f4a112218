/*
 * Wraps a dialog's content in a native-titled window that borrows the content and detaches it on
 * destruction.
 */
#include "common/GUI/Dialogs/ModalDialogWindow.h"

#include "common/Base/ModalRunner.h"

ModalDialogWindow::ModalDialogWindow(const ModalDialog& dialog)
    : juce::DialogWindow(dialog.title, dialog.background, dialog.escapeKeyCloses, true)
{
    // Has to come before the content is set, since that call fits the window to the content.
    setUsingNativeTitleBar(true);
    setContentNonOwned(dialog.content, true);
    setResizable(dialog.resizable, false);
    centreAroundComponent(dialog.centreAround, getWidth(), getHeight());
}

ModalDialogWindow::~ModalDialogWindow()
{
    clearContentComponent();
}

void ModalDialogWindow::closeButtonPressed()
{
    exitModalState(0);
}
