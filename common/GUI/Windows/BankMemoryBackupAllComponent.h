#pragma once

#include "common/GUI/Windows/BankMemoryCommandTab.h"

/** The bank memory window's Backup tab: the button of the command that
    backs the whole instrument up into one file, and a description. */
class BankMemoryBackupAllComponent : public BankMemoryCommandTab
{
public:
    BankMemoryBackupAllComponent();

private:
    JUCE_DECLARE_NON_COPYABLE(BankMemoryBackupAllComponent)
};
