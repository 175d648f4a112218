#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "common/GUI/Windows/ModelessWindow.h"

class BankMemoryMainComponent;

/** The non-modal bank memory window: backs up and restores the whole
    instrument, receives chosen banks into files and writes chosen files into
    banks, through commands of the command table. Its close button, and a
    close from the window manager, ask the GUI controller to delete it
    (message 12), which is refused while a modal dialog is showing. */
class BankMemoryWindow : public ModelessWindow
{
public:
    BankMemoryWindow();
    ~BankMemoryWindow() override;

    BankMemoryMainComponent& getMainComponent() { return *m_content; }

private:
    BankMemoryMainComponent* m_content;

    JUCE_DECLARE_NON_COPYABLE(BankMemoryWindow)
};
