#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** Pieces the bank memory window's tabs share. */
namespace BankMemoryTabParts
{
/** The read-only, transparent description text at the foot of every tab. */
std::unique_ptr<juce::TextEditor> makeDescription(const juce::String& key);

/** A text button bound to a command of the command table, following its
    enablement, with a tooltip from the command. */
std::unique_ptr<juce::TextButton> makeCommandButton(const juce::String& name, int commandId,
                                                    const juce::String& textKey);

/** The default label of a bank: the header text followed by the bank's letter. */
juce::String defaultBankLabel(const juce::String& headerKey, int bank);

/** The check box that chooses a bank: "Bank A" to "Bank H", in dark text. */
std::unique_ptr<juce::ToggleButton> makeBankToggle(const juce::String& name, int bank);
} // namespace BankMemoryTabParts
