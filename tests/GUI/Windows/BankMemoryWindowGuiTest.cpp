/*
 * Drives the bank memory window, with its backup, restore, receive and write tabs, against a
 * simulated instrument. A click goes from the button through the command manager to a command,
 * which may ask through a box, chooser or dialog and then run a USB session. Answers for those
 * must be queued before the click. The results are read from the runner's recorded calls, the
 * files on disk, the instrument's banks and its wire log. The selection states live in the host,
 * so they outlast the window.
 */
#include <gtest/gtest.h>
#include <vector>

#include "common/Core/FileManager.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SequenceData.h"
#include "common/GUI/Dialogs/MultipleFileSelectorComponent.h"
#include "common/GUI/Dialogs/UsbSessionDialog.h"
#include "common/GUI/Model/ReceiveBankSelectionState.h"
#include "common/GUI/Model/WriteBankSelectionState.h"
#include "common/GUI/Windows/BankMemoryBackupAllComponent.h"
#include "common/GUI/Windows/BankMemoryMainComponent.h"
#include "common/GUI/Windows/BankMemoryReceiveBankComponent.h"
#include "common/GUI/Windows/BankMemoryRestoreAllComponent.h"
#include "common/GUI/Windows/BankMemoryWindow.h"
#include "common/GUI/Windows/BankMemoryWriteBankComponent.h"
#include "common/UsbSession/UsbSessionManager.h"
#include "library/tbx/SafeFileWriter.h"
#include "platform/simulated/SimulatedInstrument.h"
#include "tests/Commands/InstrumentCommandFixture.h"
#include "tests/support/ComponentSnapshot.h"

namespace
{
using Kind = vxtest::StrictModalRunner::Kind;

/** The ids of the commands the command manager has invoked. */
struct InvokedCommands : juce::ApplicationCommandManagerListener
{
    // Records the command even when it then finds nothing to do, which is how the tests tell a
    // button that works from one that is not connected.
    void applicationCommandInvoked(const juce::ApplicationCommandTarget::InvocationInfo& info) override
    {
        ids.push_back(info.commandID);
    }
    void applicationCommandListChanged() override {}
    std::vector<int> ids;
};

// JUCE's triggerClick only posts the click, so without the pump nothing would have happened on
// return. Boxes and dialogs that the click opens run inside this call.
void click(juce::Button& button)
{
    button.triggerClick();
    vxtest::pumpPostedMessages();
}

/** The bank memory window of the running editor on the simulated instrument. */
class BankMemory : public vxtest::InstrumentCommandFixture
{
protected:
    void SetUp() override
    {
        InstrumentCommandFixture::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so this one has to stop by
        // itself.
        if (HasFatalFailure())
            return;
        // A name not yet in use keeps files left by another run from being counted.
        folder =
            juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("banks", "");
        ASSERT_TRUE(folder.createDirectory().wasOk());
        commands->addListener(&invoked);
    }

    // Takes things apart in order of dependence: the session and its dialog finish first, then the
    // window's content stops being the command target, then the window goes. The folder is deleted
    // last, when nothing writes to it any more.
    void TearDown() override
    {
        vxtest::pumpUntil(
            [&] { return !manager->isSessionRunning() && !controller->isUsbSessionDialogShowing(); });
        commands->removeListener(&invoked);
        // Must come before the window is hidden, as the target is a component inside it.
        commands->setFirstCommandTarget(nullptr);
        controller->hideBankMemoryManageWindow();
        InstrumentCommandFixture::TearDown();
        folder.deleteRecursively();
    }

    // May be called again while the window is open, or after it was closed. It then points the
    // command manager at the current window's content, which a new window needs.
    BankMemoryWindow& show()
    {
        controller->showBankMemoryManageWindow();
        auto* window = controller->getBankMemoryWindow();
        EXPECT_NE(window, nullptr);
        // Commands from the window's buttons go down its own target chain.
        commands->setFirstCommandTarget(&window->getMainComponent());
        return *window;
    }

    // Selects a tab and returns its content. The index and type must belong together: 0 backup, 1
    // restore, 2 receive, 3 write. The window has to be open already.
    template <class Tab>
    Tab& tab(int index)
    {
        auto& tabs = controller->getBankMemoryWindow()->getMainComponent().getTabs();
        tabs.setCurrentTabIndex(index);
        auto* content = dynamic_cast<Tab*>(tabs.getTabContentComponent(index));
        EXPECT_NE(content, nullptr);
        return *content;
    }

    // Writes a bank with one mono sample of the given length in slot 0. Different names and
    // lengths make the files distinguishable once they are in the instrument.
    juce::File writeBankFile(const juce::String& name, const juce::String& bankName, int frames)
    {
        BankData data;
        data.setBankName(bankName);
        data.getSampleData(0)->setSize(1, frames, 48000.0);
        const auto file = folder.getChildFile(name);
        EXPECT_TRUE(
            SafeFileWriter::write(file, [&](juce::OutputStream& s) { return data.saveToStream(&s); }));
        return file;
    }

    /** Whether the bank read from the file holds the instrument's bank: its
        parameters, every sample's images and every pattern. */
    testing::AssertionResult sameAsInstrument(const juce::File& file, int slot)
    {
        // The file is loaded with the program's own loader and packed again, so the comparison is
        // between the byte images the instrument holds and not between objects in memory. The
        // first difference ends the check and is named in the failure.
        BankData bank;
        if (!host->getFileManager()->executeLoadBankData(file, &bank))
            return testing::AssertionFailure() << file.getFileName() << " does not load";
        const auto device = instrument->getBank(slot);
        const auto parameters = bank.getPackedBankParameter();
        if (device.parameters != juce::MemoryBlock(parameters.bytes.data(), parameters.bytes.size()))
            return testing::AssertionFailure() << "bank parameters differ";
        for (int i = 0; i < SimulatedInstrument::numSamples; ++i)
        {
            const auto* sample = bank.getSampleData(i);
            const auto& slotImages = device.samples[static_cast<size_t>(i)];
            // The block is sized from the sample itself, so a sample without data gives an empty
            // block, which equals an empty image on the instrument.
            juce::MemoryBlock pcm(static_cast<size_t>(sample->getPackedSampleDataSize()));
            sample->getPackedSampleData(pcm.getData(), static_cast<int>(pcm.getSize()));
            const auto header = sample->getPackedSampleHeader();
            const auto packed = sample->getPackedSampleParameter();
            if (pcm != slotImages.pcm ||
                juce::MemoryBlock(header.bytes.data(), header.bytes.size()) != slotImages.header ||
                juce::MemoryBlock(packed.bytes.data(), packed.bytes.size()) != slotImages.parameters)
                return testing::AssertionFailure() << "sample " << i << " differs";
        }
        for (int i = 0; i < SimulatedInstrument::numPatterns; ++i)
            if (bank.getSequenceData(i)->getImage() != device.patterns[static_cast<size_t>(i)])
                return testing::AssertionFailure() << "pattern " << i << " differs";
        return testing::AssertionSuccess();
    }
    juce::File folder;
    // A member, so that it exists for as long as it is registered as a listener.
    InvokedCommands invoked;
};
} // namespace

// While the modal flag is held, both ways of closing are refused and the command buttons are
// disabled; releasing the flag restores both.
TEST_F(BankMemory, OneWindowWhoseCloseIsRefusedWhileAModalDialogShows)
{
    auto& window = show();
    EXPECT_EQ(window.getName(), getLocalizedString("BankMemory_DialogTitle"));
    controller->showBankMemoryManageWindow();
    EXPECT_EQ(controller->getBankMemoryWindow(), &window) << "a second show brings the window forward";

    ASSERT_TRUE(controller->openModalDialog());
    window.closeButtonPressed();
    window.userTriedToCloseWindow();
    // Gives a close that was wrongly posted the chance to run before the window is checked.
    vxtest::pumpPostedMessages();
    EXPECT_TRUE(controller->isBankMemoryManageWindowShowing());
    EXPECT_FALSE(contains(takeMessages(), MessageBankMemoryWindowClosed));
    EXPECT_FALSE(tab<BankMemoryReceiveBankComponent>(2).getReceiveButton().isEnabled())
        << "command buttons follow the modal flag";
    controller->closeModalDialog();
    vxtest::pumpPostedMessages();
    EXPECT_TRUE(tab<BankMemoryReceiveBankComponent>(2).getReceiveButton().isEnabled());

    window.userTriedToCloseWindow();
    // The close takes effect through the message loop, so the test waits for it instead of
    // checking at once.
    EXPECT_TRUE(vxtest::pumpUntil([&] { return !controller->isBankMemoryManageWindowShowing(); }));
}

// The four buttons must invoke 58 to 61 in tab order. Backup and restore are cancelled by an empty
// file and a 0, and receive and write have no bank selected, so no byte may reach the instrument.
TEST_F(BankMemory, EachButtonInvokesItsCommandAndNothingSelectedDoesNothing)
{
    show();
    // Backup asks for its file, restore for the write warning: both cancelled.
    runner.answerChooser(juce::File());
    click(tab<BankMemoryBackupAllComponent>(0).getButton());
    runner.answerDialog([](juce::Component*) { return 0; });
    click(tab<BankMemoryRestoreAllComponent>(1).getButton());
    click(tab<BankMemoryReceiveBankComponent>(2).getReceiveButton());
    click(tab<BankMemoryWriteBankComponent>(3).getWriteButton());
    EXPECT_EQ(invoked.ids, (std::vector<int>{58, 59, 60, 61}));
    // An ASSERT, because the next lines index into the calls.
    ASSERT_EQ(runner.calls().size(), 2u) << "receive and write with nothing selected show nothing";
    EXPECT_EQ(runner.calls()[0].kind, Kind::chooser);
    EXPECT_EQ(runner.calls()[1].kind, Kind::dialog);
    EXPECT_FALSE(controller->isUsbSessionDialogShowing());
    EXPECT_EQ(instrument->getWireLog().getBytesToDevice(), 0u);
}

// Makes choices on the receive and write tabs, photographs all four tabs, then closes and reopens
// the window to show that the choices come back from the host's states.
TEST_F(BankMemory, TheTabsShowTheirTextsAndAReopenedWindowTheEarlierChoices)
{
    show();
    auto& receive = tab<BankMemoryReceiveBankComponent>(2);
    for (int bank = 0; bank < 8; ++bank)
        EXPECT_EQ(receive.getBankToggle(bank).getButtonText(),
                  getLocalizedString("BankMemory_Receive_BankHeader") + getBankNumberString(bank));
    click(receive.getBankToggle(1));
    click(receive.getBankToggle(4));
    // The second click on bank 4 takes it out again, so of the clicks 1, 4, 4, 6 only banks 1 and
    // 6 stay selected.
    click(receive.getBankToggle(4));
    click(receive.getBankToggle(6));
    auto* receiveState = host->getReceiveBankSelectionState();
    EXPECT_EQ(receiveState->getNumSelected(), 2);
    EXPECT_TRUE(receiveState->isSelected(1) && receiveState->isSelected(6));

    // Write rows: a valid file, a cancelled chooser, a file that does not load.
    auto& write = tab<BankMemoryWriteBankComponent>(3);
    const auto valid = writeBankFile("drums.vxgbx_bank", "DRUMS", 100);
    const auto broken = folder.getChildFile("broken.vxgbx_bank");
    ASSERT_TRUE(broken.replaceWithText("not a bank"));
    runner.answerChooser(valid);
    click(write.getFileButton(0));
    // Row 2 gets a file first so that the cancelled chooser that follows has something to keep.
    runner.answerChooser(valid);
    click(write.getFileButton(2));
    runner.answerChooser(juce::File());
    click(write.getFileButton(2));
    runner.answerChooser(broken);
    // Answers the loader's message about the broken file.
    runner.answerBox(1);
    click(write.getFileButton(5));
    ASSERT_EQ(runner.boxes().size(), 1u) << "the loader says why the file does not load";
    click(write.getBankToggle(7));

    auto* writeState = host->getWriteBankSelectionState();
    // This toggle was never clicked: choosing a file that loads selects the bank and puts the
    // bank's name on the toggle.
    EXPECT_TRUE(write.getBankToggle(0).getToggleState());
    EXPECT_EQ(write.getBankToggle(0).getButtonText(), "DRUMS");
    EXPECT_EQ(write.getPathEditor(0).getText(), valid.getFullPathName());
    EXPECT_EQ(write.getPathEditor(2).getText(), valid.getFullPathName())
        << "a cancelled chooser keeps the row";
    // A file that does not load leaves the row as it was: not selected, no path, the standard
    // label.
    EXPECT_FALSE(write.getBankToggle(5).getToggleState());
    EXPECT_TRUE(write.getPathEditor(5).getText().isEmpty());
    EXPECT_EQ(write.getBankToggle(5).getButtonText(),
              getLocalizedString("BankMemory_Write_BankHeader") + getBankNumberString(5));
    EXPECT_EQ(writeState->getBankFile(5), juce::File());
    EXPECT_TRUE(writeState->isSelected(7)) << "a bank may be selected without a file";
    EXPECT_EQ(writeState->getBankFile(7), juce::File());

    // The four tabs, photographed.
    auto& window = *controller->getBankMemoryWindow();
    const char* names[] = {"bank-memory-backup", "bank-memory-restore", "bank-memory-receive",
                           "bank-memory-write"};
    for (int index = 0; index < 4; ++index)
    {
        window.getMainComponent().getTabs().setCurrentTabIndex(index);
        auto& content = window.getMainComponent();
        EXPECT_EQ(content.getBounds().getWidth(), 520);
        EXPECT_EQ(content.getBounds().getHeight(), 440);
        const auto image = vxtest::renderComponent(content);
        vxtest::saveSnapshot(image, names[index]);
        // Looks below the tab bar, at rows 43 to 106, so that ink from the tabs themselves does
        // not count.
        EXPECT_GT(vxtest::countInk(image, {8, 27 + 16, 480, 64}, juce::Colours::white), 50) << names[index];
    }

    // Closed and shown again: the Backup tab, with every choice kept. The
    // content goes with the window, so it stops being the first target first.
    commands->setFirstCommandTarget(nullptr);
    window.closeButtonPressed();
    // The old window must be gone before show() is called, or that would only bring it forward.
    ASSERT_TRUE(vxtest::pumpUntil([&] { return !controller->isBankMemoryManageWindowShowing(); }));
    show();
    EXPECT_EQ(controller->getBankMemoryWindow()->getMainComponent().getTabs().getCurrentTabIndex(), 0);
    auto& receiveAgain = tab<BankMemoryReceiveBankComponent>(2);
    for (int bank = 0; bank < 8; ++bank)
        EXPECT_EQ(receiveAgain.getBankToggle(bank).getToggleState(), bank == 1 || bank == 6) << bank;
    auto& writeAgain = tab<BankMemoryWriteBankComponent>(3);
    EXPECT_EQ(writeAgain.getBankToggle(0).getButtonText(), "DRUMS");
    EXPECT_EQ(writeAgain.getPathEditor(2).getText(), valid.getFullPathName());
    EXPECT_TRUE(writeAgain.getBankToggle(7).getToggleState());
}

// A full round trip: banks go from the instrument into files, then files go into banks, and each
// side is compared image by image.
TEST_F(BankMemory, BanksAreReceivedIntoNamedFilesAndFilesWrittenIntoBanks)
{
    show();
    // Receive B and E into a folder that does not exist yet, prefixed "Kit".
    auto& receive = tab<BankMemoryReceiveBankComponent>(2);
    click(receive.getBankToggle(1));
    click(receive.getBankToggle(4));
    const auto target = folder.getChildFile("received");
    runner.answerDialog(
        [&](juce::Component* content)
        {
            auto* selector = dynamic_cast<MultipleFileSelectorComponent*>(content);
            // Returning 0 cancels, so other content shows up as a failed receive and not as a
            // crash.
            if (selector == nullptr)
                return 0;
            // The selector's OK button needs a modal window around it to close. The frame lives on
            // the stack, so it neither owns the selector nor is deleted when dismissed.
            juce::DialogWindow frame("frame", juce::Colours::white, true, false);
            frame.setContentNonOwned(selector, true);
            int result = 0;
            frame.enterModalState(false, juce::ModalCallbackFunction::create([&](int r) { result = r; }),
                                  false);
            selector->getFolderEditor().setText(target.getFullPathName(), false);
            selector->getPrefixEditor().setText("Kit", true);
            // The box comes up inside the click on OK because the folder does not exist yet, so
            // its answer has to be queued first.
            runner.answerBox(1); // create the folder
            click(selector->getOkButton());
            // JUCE runs the modal callback from the message loop, so result is still 0 until this
            // pump.
            vxtest::pumpPostedMessages();
            frame.clearContentComponent();
            return result;
        });
    click(receive.getReceiveButton());
    ASSERT_TRUE(vxtest::pumpUntil(
        [&] { return !manager->isSessionRunning() && !controller->isUsbSessionDialogShowing(); }));
    // File numbers count from 1: bank index 1 becomes Kit_2 and index 4 becomes Kit_5.
    const auto kit2 = target.getChildFile("Kit_2.vxgbx_bank");
    const auto kit5 = target.getChildFile("Kit_5.vxgbx_bank");
    // The files are waited for separately, since the end of the session does not by itself show
    // that they are on disk.
    ASSERT_TRUE(vxtest::pumpUntil([&] { return kit2.existsAsFile() && kit5.existsAsFile(); }));
    // Exactly two entries, so no temporary file was left behind either.
    EXPECT_EQ(target.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 2);
    EXPECT_TRUE(sameAsInstrument(kit2, 1));
    EXPECT_TRUE(sameAsInstrument(kit5, 4));

    // Write two files into A and C, after the write warning.
    preferences->m_warningBeforeWriting = true;
    // Restarts the record, so the two choosers are calls 0 and 1 and the write warning is call 2.
    runner.clearCalls();
    const auto first = writeBankFile("first.vxgbx_bank", "FIRST", 4800);
    const auto second = writeBankFile("second.vxgbx_bank", "SECOND", 9600);
    auto& write = tab<BankMemoryWriteBankComponent>(3);
    runner.answerChooser(first);
    click(write.getFileButton(0));
    runner.answerChooser(second);
    click(write.getFileButton(2));
    // Accepts the write warning; a 0 would cancel.
    runner.answerDialog([](juce::Component*) { return 1; });
    click(write.getWriteButton());
    ASSERT_TRUE(vxtest::pumpUntil(
        [&] { return !manager->isSessionRunning() && !controller->isUsbSessionDialogShowing(); }));
    ASSERT_EQ(runner.calls().size(), 3u);
    EXPECT_EQ(runner.calls()[2].title, getLocalizedString("WarnBeforeTransmitting_Title"));
    // Rows 0 and 2 must land in banks 0 and 2; the different lengths, 4800 and 9600 frames, would
    // reveal a swap.
    EXPECT_TRUE(sameAsInstrument(first, 0));
    EXPECT_TRUE(sameAsInstrument(second, 2));
    EXPECT_TRUE(instrument->getWireLog().getViolations().isEmpty())
        << instrument->getWireLog().getViolations().joinIntoString("\n");
}

// The prefix "../escaped" would put the files one level above the target folder. Each of the two
// banks must be refused with its own warning, and neither folder may receive a file.
TEST_F(BankMemory, AReceivedBankWhoseNameWouldLeaveTheFolderIsNotSavedAndSaysSo)
{
    // A prefix set behind the file-name dialog's back.
    auto* selection = host->getReceiveBankSelectionState();
    selection->setSelected(0, true);
    selection->setSelected(2, true);
    const auto target = folder.getChildFile("inside");
    ASSERT_TRUE(target.createDirectory().wasOk());
    selection->setTargetFolder(target);
    selection->setFileNamePrefix("../escaped");
    // Accepts the dialog without touching its fields, so the prefix set above stays in force.
    runner.answerDialog([](juce::Component*) { return 1; });
    runner.answerBox(1);
    runner.answerBox(1);
    // The same command the Receive button invokes, called here without opening the window.
    EXPECT_TRUE(invoke(60));
    ASSERT_TRUE(vxtest::pumpUntil(
        [&] { return !manager->isSessionRunning() && !controller->isUsbSessionDialogShowing(); }));
    // The warnings may come after the session has ended, so both are awaited before they are read.
    ASSERT_TRUE(vxtest::pumpUntil([&] { return runner.boxes().size() == 2; }));
    // The boxes must come in bank order, each message starting with the label of its bank.
    for (const auto& [box, bank] : {std::pair{runner.boxes()[0], 0}, std::pair{runner.boxes()[1], 2}})
    {
        EXPECT_EQ(box.icon, juce::AlertWindow::WarningIcon);
        EXPECT_TRUE(box.message.startsWith(getLocalizedString("BankMemory_Receive_BankHeader") +
                                           getBankNumberString(bank)))
            << box.message;
    }
    // Counts only files directly in the parent folder, so the directory "inside" does not matter;
    // an escaped file would show up here.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 0);
    EXPECT_EQ(target.getNumberOfChildFiles(juce::File::findFiles), 0);
}
