#pragma once

#include "common/GUI/Windows/BankMemoryCommandTab.h"

/** The bank memory window's Restore tab: the button of the command that
    restores the whole instrument from one file, and a description. */
class BankMemoryRestoreAllComponent : public BankMemoryCommandTab
{
public:
    BankMemoryRestoreAllComponent();

private:
    JUCE_DECLARE_NON_COPYABLE(BankMemoryRestoreAllComponent)
};
