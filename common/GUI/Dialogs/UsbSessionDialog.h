#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class UsbSessionDialogComponent;

/** The communication dialog's window: titled, without title-bar buttons,
    centred on the screen and modal without a loop of its own, so that the
    caller returns at once while the session runs. Its content follows the
    session and asks the GUI controller to delete the window when it is done. */
class UsbSessionDialog : public juce::DocumentWindow
{
public:
    explicit UsbSessionDialog(const juce::String& title);
    ~UsbSessionDialog() override;

    /** A window-manager close is ignored: the dialog ends through its button. */
    void closeButtonPressed() override {}

    UsbSessionDialogComponent& getContent() { return *m_content; }

private:
    UsbSessionDialogComponent* m_content;

    JUCE_DECLARE_NON_COPYABLE(UsbSessionDialog)
};
