#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The bank memory window. Its close button broadcasts
    MessageBankMemoryWindowClosed unless a modal dialog is showing. */
class BankMemoryWindow : public juce::DocumentWindow
{
public:
    BankMemoryWindow();
    ~BankMemoryWindow() override;

    void closeButtonPressed() override;
};
