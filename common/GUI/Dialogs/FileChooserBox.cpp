#include "common/GUI/Dialogs/FileChooserBox.h"

FileChooserBox::FileChooserBox(const juce::String& title, juce::FileBrowserComponent& browser,
                               bool warnAboutOverwriting, juce::Colour background)
    : juce::FileChooserDialogBox(title, {}, browser, warnAboutOverwriting, background, nullptr),
      m_browser(browser)
{
}

FileChooserBox::~FileChooserBox() = default;

juce::TextEditor* FileChooserBox::getNameField() const
{
    // The browser's only direct text editor child is its file-name field.
    for (auto* child : m_browser.getChildren())
        if (auto* editor = dynamic_cast<juce::TextEditor*>(child))
            return editor;
    return nullptr;
}

void FileChooserBox::focusGained(FocusChangeType cause)
{
    juce::FileChooserDialogBox::focusGained(cause);
    if (auto* field = getNameField(); field != nullptr && field->isShowing())
        field->grabKeyboardFocus();
}
