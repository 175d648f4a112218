#pragma once

#include <juce_core/juce_core.h>

#include "common/Core/CommandGroup.h"

/** The handlers of the bank memory window's commands: receiving and writing
    all banks, the back-up to a file and its restore, and receiving or writing
    the selected banks; and the saving of what a finished bank memory receive
    brought, to the back-up file or to the selected banks' files. */
class BankMemoryCommands : private CommandGroup
{
public:
    explicit BankMemoryCommands(ActionManager& actions);

    /** The file a running back-up is saved to; the nonexistent file for none. */
    const juce::File& getBackupTargetFile() const { return m_backupTarget; }

    bool performReceiveAllBanks();
    bool performWriteAllBanks();
    bool performBankMemoryBackup();
    bool performBankMemoryRestore();
    bool performBankMemoryReceiveBank();
    bool performBankMemoryWriteBank();

    /** The end of an all-bank receive: a successful one is saved to the
        back-up target when one was chosen; the target is cleared either way. */
    void handleAllBanksReceived(bool received);
    /** Saves the banks of a finished selected-bank receive to their files. */
    void saveReceivedBankDataToFile();
    /** The yes/no/cancel question before a file is replaced: 1 overwrite,
        2 save as, 0 cancel (also when the modal bracket is taken). */
    int confirmFileOverwrite(const juce::String& fileName);

private:
    juce::File m_backupTarget;
};
