#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

struct ModalDialog;

/** The window of a modal dialog: the native title bar with only a close
    button, and exactly the content's size. The framework's launcher sizes its
    window for its own drawn title bar before it switches to the native one,
    which leaves an empty strip under the content; this window switches first. */
class ModalDialogWindow : public juce::DialogWindow
{
public:
    /** Around the dialog's content (not owned), centred on its component. */
    explicit ModalDialogWindow(const ModalDialog& dialog);
    ~ModalDialogWindow() override;

    /** The title bar's close ends the dialog with 0. */
    void closeButtonPressed() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ModalDialogWindow)
};
