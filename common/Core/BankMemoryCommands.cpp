/*
 * Moves banks between the instrument, the data center's AllData image and files on disk. A receive
 * handler only starts a session; the files are written later, when the message that ends the
 * receive leads to handleAllBanksReceived or saveReceivedBankDataToFile. What the user chose
 * beforehand is therefore kept in between: the back-up file in m_backupTarget, the banks and their
 * destination in the receive selection state. The selected-bank write goes the other way and fills
 * the image from files before its session starts.
 */
#include "common/Core/BankMemoryCommands.h"

#include "common/Base/ModalRunner.h"
#include "common/Core/ActionManager.h"
#include "common/Core/FileManager.h"
#include "common/Core/Host.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/AllData.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/BankSet.h"
#include "common/DataCenter/DataCenter.h"
#include "common/GUI/Model/ReceiveBankSelectionState.h"
#include "common/GUI/Model/WriteBankSelectionState.h"
#include "common/UsbSession/AllBankReceive.h"
#include "common/UsbSession/AllBankWrite.h"
#include "common/UsbSession/SelectedBankReceive.h"
#include "common/UsbSession/SelectedBankWrite.h"

BankMemoryCommands::BankMemoryCommands(ActionManager& actions) : CommandGroup(actions) {}

bool BankMemoryCommands::performReceiveAllBanks()
{
    // A back-up that was chosen earlier must not take this receive's banks.
    m_backupTarget = juce::File();
    auto* dataCenter = getDataCenter();
    if (dataCenter == nullptr)
        return false;
    // The new job belongs to startUsbSession from here on, which deletes it when the session does
    // not start, so there is nothing to free on false.
    return m_actions.startUsbSession(new AllBankReceive(dataCenter->getAllData()),
                                     "Command_Name_ReceiveAllBanks", true,
                                     GuiController::bankMemoryWindowSession);
}

bool BankMemoryCommands::performWriteAllBanks()
{
    auto* dataCenter = getDataCenter();
    if (dataCenter == nullptr)
        return false;
    if (!m_actions.confirmWritingData(false, true))
        return true;
    return m_actions.startUsbSession(new AllBankWrite(dataCenter->getAllData()), "Command_Name_WriteAllBanks",
                                     true, GuiController::bankMemoryWindowSession);
}

bool BankMemoryCommands::performBankMemoryBackup()
{
    auto* files = getFileManager();
    auto* dataCenter = getDataCenter();
    if (files == nullptr || dataCenter == nullptr)
        return false;
    const auto target = files->showBackupFileSelector();
    if (target == juce::File())
        return false;
    // handleAllBanksReceived finds the file through this member, so it has to be in place before
    // the session can finish.
    m_backupTarget = target;
    const bool started = m_actions.startUsbSession(new AllBankReceive(dataCenter->getAllData()),
                                                   "Command_Name_ReceiveAllBanks", true,
                                                   GuiController::bankMemoryWindowSession);
    // Without a session no message will come to clear the target; left set, getBackupTargetFile
    // would go on naming a file for a back-up that is not running.
    if (!started)
        m_backupTarget = juce::File();
    return started;
}

bool BankMemoryCommands::performBankMemoryRestore()
{
    auto* files = getFileManager();
    auto* dataCenter = getDataCenter();
    if (files == nullptr || dataCenter == nullptr)
        return false;
    if (!m_actions.confirmWritingData(false, true))
        return true;
    // A false ends the restore before any job exists, so nothing is sent to the instrument.
    if (!files->openAllData())
        return false;
    return m_actions.startUsbSession(new AllBankWrite(dataCenter->getAllData()), "Command_Name_WriteAllBanks",
                                     true, GuiController::bankMemoryWindowSession);
}

bool BankMemoryCommands::performBankMemoryReceiveBank()
{
    auto* host = getHost();
    auto* files = getFileManager();
    auto* dataCenter = getDataCenter();
    auto* selection = host != nullptr ? host->getReceiveBankSelectionState() : nullptr;
    if (files == nullptr || dataCenter == nullptr || selection == nullptr)
        return false;
    const int numSelected = selection->getNumSelected();
    if (numSelected < 1)
        return false;
    // With two or more banks, saveReceivedBankDataToFile builds each file name from a folder and a
    // prefix, whereas a single bank needs just one target file; hence the two selectors.
    if (numSelected >= 2)
    {
        if (!files->showMultipleReceiveBankSelector())
            return false;
    }
    else
    {
        const auto file = files->showReceiveBankFileSelector();
        if (file == juce::File())
            return false;
        selection->setTargetFile(file);
    }
    return m_actions.startUsbSession(new SelectedBankReceive(dataCenter->getAllData(), selection),
                                     "Command_Name_BankMemoryReceiveBank", true,
                                     GuiController::bankMemoryWindowSession);
}

bool BankMemoryCommands::performBankMemoryWriteBank()
{
    auto* host = getHost();
    auto* files = getFileManager();
    auto* dataCenter = getDataCenter();
    auto* selection = host != nullptr ? host->getWriteBankSelectionState() : nullptr;
    if (files == nullptr || dataCenter == nullptr || selection == nullptr)
        return false;
    if (selection->getNumSelected() < 1)
        return false;
    if (!m_actions.confirmWritingData(true, true))
        return true;

    // Every file is checked and read before the bank memory image is touched,
    // so a missing or unreadable file changes nothing.
    for (int bank = 0; bank < WriteBankSelectionState::kNumBanks; ++bank)
        if (selection->isSelected(bank) && !selection->getBankFile(bank).existsAsFile())
        {
            showMessageBox(juce::AlertWindow::WarningIcon,
                           getLocalizedString("Command_Name_BankMemoryWriteBank"),
                           getLocalizedString("Action_NotFoundBankDataFile"), false);
            return false;
        }
    // Holds the banks until every file has been read. With banks 2 and 5 selected it ends with the
    // pairs for 2 and 5; if the file of bank 5 fails to load, the data of bank 2 is freed on
    // return and the image keeps its content.
    std::vector<std::pair<int, std::unique_ptr<BankData>>> loaded;
    for (int bank = 0; bank < WriteBankSelectionState::kNumBanks; ++bank)
    {
        if (!selection->isSelected(bank))
            continue;
        auto data = std::make_unique<BankData>();
        if (!files->executeLoadBankData(selection->getBankFile(bank), data.get()))
            return false;
        loaded.emplace_back(bank, std::move(data));
    }

    auto* allData = dataCenter->getAllData();
    // From here on the image is changed, and nothing in this method puts it back if the session
    // does not start. The BankData pointers passed below are only lent: the list frees them when
    // the method returns.
    allData->initialize();
    for (auto& [bank, data] : loaded)
        allData->getBankSet()->storeBankDataTo(data.get(), bank);
    return m_actions.startUsbSession(new SelectedBankWrite(allData, selection),
                                     "Command_Name_BankMemoryWriteBank", true,
                                     GuiController::bankMemoryWindowSession);
}

void BankMemoryCommands::saveReceivedBankDataToFile()
{
    auto* host = getHost();
    auto* files = getFileManager();
    auto* dataCenter = getDataCenter();
    if (host == nullptr || files == nullptr || dataCenter == nullptr)
        return;
    // Comes before any question below: confirmFileOverwrite answers 0 while the modal bracket is
    // taken, and a 0 leaves the bank unsaved.
    if (auto* controller = host->getGuiController())
        controller->hideUsbSessionDialog();
    auto* selection = host->getReceiveBankSelectionState();
    auto* bankSet = dataCenter->getAllData()->getBankSet();
    if (selection == nullptr || bankSet == nullptr)
        return;

    // Goes through a temporary bank; a slot that cannot be loaded writes no file.
    const auto saveSlot = [&](int slot, const juce::File& file)
    {
        BankData bank;
        if (bankSet->loadBankDataFrom(&bank, slot))
            files->executeSaveBankData(file, &bank);
    };

    // The one target file goes to the first selected bank, and the return ends the search there,
    // so no second bank can be written over it.
    if (!selection->isMultipleSelected())
    {
        for (int bank = 0; bank < ReceiveBankSelectionState::kNumBanks; ++bank)
            if (selection->isSelected(bank))
            {
                if (selection->getTargetFile() != juce::File())
                    saveSlot(bank, selection->getTargetFile());
                return;
            }
        return;
    }

    for (int bank = 0; bank < ReceiveBankSelectionState::kNumBanks; ++bank)
    {
        if (!selection->isSelected(bank))
            continue;
        const auto& folder = selection->getTargetFolder();
        auto file = folder.getChildFile(getFileNameByPrefix(selection->getFileNamePrefix(), bank));
        // getChildFile resolves relative parts: in the folder /banks/set the name ../a gives
        // /banks/a, whose parent /banks is not the folder. The name x/a fails as well, since its
        // parent is /banks/set/x.
        if (file.getParentDirectory() != folder)
        {
            // The prefix would put the file elsewhere: this bank is not saved, and says so.
            showMessageBox(juce::AlertWindow::WarningIcon,
                           getLocalizedString("Command_Name_BankMemoryReceiveBank"),
                           getLocalizedString("BankMemory_Receive_BankHeader") + getBankNumberString(bank) +
                               "\n" + getLocalizedString("MultipleFileSelector_InvalidPrefix"),
                           false);
            continue;
        }
        // True for a folder of that name too, so the question is also asked then.
        if (file.exists())
        {
            switch (confirmFileOverwrite(file.getFileName()))
            {
            case 1:
                break;
            case 2:
                // A cancelled selector returns the empty file, which the test after the switch
                // treats like a cancelled question.
                file = files->showReceiveBankFileSelector();
                break;
            default:
                // The empty file marks this bank as not to be saved; the loop still goes on to the
                // next one.
                file = juce::File();
                break;
            }
        }
        if (file != juce::File())
            saveSlot(bank, file);
    }
}

int BankMemoryCommands::confirmFileOverwrite(const juce::String& fileName)
{
    ModalBox box;
    box.buttons = ModalBox::Buttons::yesNoCancel;
    box.icon = juce::AlertWindow::WarningIcon;
    box.title = getLocalizedString("ConfirmOverwrite_Title");
    box.message = getLocalizedString("ConfirmOverwrite_MessagePrefix") + " " + fileName + " " +
                  getLocalizedString("ConfirmOverwrite_MessagePostfix");
    // The texts stand in the order of the results: the first button gives 1, the second 2, and
    // cancel 0.
    box.buttonTexts.addArray({getLocalizedString("ConfirmOverwrite_ButtonOverwrite"),
                              getLocalizedString("ConfirmOverwrite_ButtonSaveAs"),
                              getLocalizedString("Button_Cancel")});
    const int result = runWithModalRunner([&](ModalRunner& runner) { return runner.runBox(box); });
    // Anything but 1 or 2 becomes 0, so an unexpected result leaves the existing file alone.
    return result == 1 || result == 2 ? result : 0;
}

void BankMemoryCommands::handleAllBanksReceived(bool received)
{
    // A back-up target serves one receive only, whatever its outcome.
    const auto target = m_backupTarget;
    // Cleared after the copy and before the early return, so a failed receive leaves no target
    // behind while a good one still has its file.
    m_backupTarget = juce::File();
    // An empty target means a receive that was not started as a back-up; it writes no file.
    if (!received || target == juce::File())
        return;
    // The session is over; without the dialog's modal flag a failed
    // save can say so.
    if (auto* controller = getGuiController())
        controller->hideUsbSessionDialog();
    if (auto* files = getFileManager())
        files->executeSaveAllData(target);
}
