#include "common/GUI/Dialogs/FileChooserBox.h"

namespace
{
juce::Button* findButtonFor(juce::Component& parent, const juce::KeyPress& key)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*>(child);
            button != nullptr && button->isRegisteredForShortcut(key))
            return button;
        if (auto* found = findButtonFor(*child, key))
            return found;
    }
    return nullptr;
}
} // namespace

FileChooserBox::FileChooserBox(const juce::String& title, juce::FileBrowserComponent& browser,
                               bool warnAboutOverwriting, juce::Colour background)
    : juce::FileChooserDialogBox(title, {}, browser, warnAboutOverwriting, background, nullptr),
      m_browser(browser)
{
    // The name field takes Escape for itself, and it has the keyboard: it
    // hands the key on to Cancel, which the window gives Escape.
    if (auto* field = getNameField())
        field->onEscapeKey = [this] { pressCancel(); };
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

void FileChooserBox::pressCancel()
{
    if (auto* cancel = findButtonFor(*this, juce::KeyPress(juce::KeyPress::escapeKey)))
        cancel->triggerClick();
}
