/*
 * Runs borrowed content in a temporary window without title-bar buttons, blocking until the modal
 * loop ends.
 */
#include "common/GUI/Dialogs/ModalWindowWithNoCloseButton.h"

#include "common/GUI/Dialogs/ModalWindowHook.h"
#include "common/GUI/Dialogs/TempDialogWithNoCloseButton.h"

int ModalWindowWithNoCloseButton::showModalDialog(const juce::String& title, juce::Component* content,
                                                  juce::Component* centreAround)
{
    if (content == nullptr)
        return 0;
    TempDialogWithNoCloseButton window(title);
    window.setContentNonOwned(content, true);
    window.centreAroundComponent(centreAround, window.getWidth(), window.getHeight());
    window.setResizable(false, false);
    // The native window must be marked after its style is settled and before it first appears.
    ModalWindowHook::prepare(window);
    window.setVisible(true);
    const int result = window.runModalLoop();
    // The content belongs to the caller, so it leaves the window before the window is destroyed.
    window.clearContentComponent();
    return result;
}
