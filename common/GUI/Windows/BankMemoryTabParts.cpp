/*
 * Makes the controls the bank memory tabs have in common, so that they look and behave alike. Each
 * make function returns a finished control that the caller owns and still has to place and show.
 * Texts come from localized keys, except for the toggles' initial "Bank" captions.
 */
#include "common/GUI/Windows/BankMemoryTabParts.h"

#include "common/Core/Host.h"
#include "common/Core/Utilities.h"

namespace BankMemoryTabParts
{
std::unique_ptr<juce::TextEditor> makeDescription(const juce::String& key)
{
    auto editor = std::make_unique<juce::TextEditor>("description");
    editor->setMultiLine(true, true);
    editor->setReturnKeyStartsNewLine(false);
    editor->setReadOnly(true);
    editor->setScrollbarsShown(false);
    // Together with read-only mode and the transparent colours this makes the editor look like
    // plain wrapped text.
    editor->setCaretVisible(false);
    editor->setPopupMenuEnabled(false);
    editor->setColour(juce::TextEditor::backgroundColourId, juce::Colour(0x00FFFFFFu));
    editor->setColour(juce::TextEditor::shadowColourId, juce::Colour(0x00000000u));
    editor->setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor->setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor->setColour(juce::TextEditor::textColourId, juce::Colours::black);
    editor->setText(getLocalizedString(key), false);
    return editor;
}

std::unique_ptr<juce::TextButton> makeCommandButton(const juce::String& name, int commandId,
                                                    const juce::String& textKey)
{
    auto button = std::make_unique<juce::TextButton>(name);
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    // Without a host or command manager the button still gets its text but triggers nothing. The
    // final true asks for the tooltip generated from the command.
    if (auto* commands = host != nullptr ? host->getCommandManager() : nullptr)
        button->setCommandToTrigger(commands, commandId, true);
    button->setButtonText(getLocalizedString(textKey));
    return button;
}

// The bank number counts from 0.
juce::String defaultBankLabel(const juce::String& headerKey, int bank)
{
    return getLocalizedString(headerKey) + getBankNumberString(bank);
}

/** Black text on the window's white background. */
static void setDarkText(juce::ToggleButton& toggle)
{
    toggle.setColour(juce::ToggleButton::textColourId, juce::Colours::black);
    toggle.setColour(juce::ToggleButton::tickColourId, juce::Colours::black);
    toggle.setColour(juce::ToggleButton::tickDisabledColourId, juce::Colours::darkgrey);
}

std::unique_ptr<juce::ToggleButton> makeBankToggle(const juce::String& name, int bank)
{
    auto toggle = std::make_unique<juce::ToggleButton>(name);
    // Adds the bank to 'A', so bank 0 gives "Bank A" and bank 7 gives "Bank H". The range is not
    // checked here; callers must pass a valid bank.
    toggle->setButtonText("Bank " + juce::String::charToString(static_cast<juce::juce_wchar>('A' + bank)));
    setDarkText(*toggle);
    return toggle;
}
} // namespace BankMemoryTabParts
