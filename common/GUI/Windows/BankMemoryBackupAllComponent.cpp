/*
 * Supplies the command id and text keys that turn the shared command tab into Backup.
 */
#include "common/GUI/Windows/BankMemoryBackupAllComponent.h"

#include "common/Core/CommandIds.h"

BankMemoryBackupAllComponent::BankMemoryBackupAllComponent()
    : BankMemoryCommandTab("backup", CommandBankMemoryBackup, "BankMemory_Button_Backup",
                           "BankMemory_Backup_Description")
{
}
