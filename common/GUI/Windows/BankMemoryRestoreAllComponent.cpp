/*
 * Supplies the command id and text keys that turn the shared command tab into Restore.
 */
#include "common/GUI/Windows/BankMemoryRestoreAllComponent.h"

#include "common/Core/CommandIds.h"

BankMemoryRestoreAllComponent::BankMemoryRestoreAllComponent()
    : BankMemoryCommandTab("restore", CommandBankMemoryRestore, "BankMemory_Button_Restore",
                           "BankMemory_Restore_Description")
{
}
