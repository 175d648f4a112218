#include "common/GUI/Windows/BankMemoryRestoreAllComponent.h"

BankMemoryRestoreAllComponent::BankMemoryRestoreAllComponent()
    : BankMemoryCommandTab("restore", kRestoreCommand, "BankMemory_Button_Restore",
                           "BankMemory_Restore_Description")
{
}
