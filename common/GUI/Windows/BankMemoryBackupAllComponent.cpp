#include "common/GUI/Windows/BankMemoryBackupAllComponent.h"

BankMemoryBackupAllComponent::BankMemoryBackupAllComponent()
    : BankMemoryCommandTab("backup", kBackupCommand, "BankMemory_Button_Backup",
                           "BankMemory_Backup_Description")
{
}
