#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The framework's chooser window around a browser, which hands the keyboard
    focus to the browser's file-name field whenever the window itself receives
    it, so that a name can be typed as soon as the chooser is up; Escape in
    that field presses Cancel, as it does elsewhere in the window. */
class FileChooserBox : public juce::FileChooserDialogBox
{
public:
    /** As the framework's chooser window, on the screen (no parent). */
    FileChooserBox(const juce::String& title, juce::FileBrowserComponent& browser, bool warnAboutOverwriting,
                   juce::Colour background);
    ~FileChooserBox() override;

    /** The browser's file-name field; null when it has none. */
    juce::TextEditor* getNameField() const;

    void focusGained(FocusChangeType cause) override;

private:
    /** Clicks the button that carries Escape: Cancel. */
    void pressCancel();

    juce::FileBrowserComponent& m_browser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FileChooserBox)
};
