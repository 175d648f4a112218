/*
 * Drives the Host's numbered commands through its real main window against a simulated instrument
 * and checks menus, dialogs, files and the bytes sent. The fixture opens the window and waits for
 * the port; a test queues answers for boxes, dialogs and choosers in the runner, invokes a
 * command, pumps the message loop and then reads the outcome. Answers have to be queued before the
 * command that asks, and the loop has to be pumped before results of a session are checked. The
 * instrument is shared between tests, so a changed fault, latency, plug state or bank has to be
 * put back.
 */
#include "common/Core/MenuBarManager.h"
#include "common/Core/TransmitNoticeManager.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/AllData.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/BankSet.h"
#include "common/DataCenter/SampleData.h"
#include "common/GUI/Dialogs/UsbSessionDialog.h"
#include "common/GUI/Dialogs/UsbSessionDialogComponent.h"
#include "common/GUI/Main/AboutComponent.h"
#include "common/GUI/Main/MainComponent.h"
#include "common/GUI/Main/MainWindow.h"
#include "common/GUI/Model/ReceiveBankSelectionState.h"
#include "common/GUI/Model/WriteBankSelectionState.h"
#include "common/GUI/Windows/BankMemoryWindow.h"
#include "common/GUI/Windows/PreferencesWindow.h"
#include "common/UsbSession/SysExCommand.h"
#include "common/UsbSession/UsbSession.h"
#include "common/UsbSession/UsbSessionManager.h"
#include "library/tbx/SafeFileWriter.h"
#include "platform/simulated/SimulatedInstrument.h"
#include "tests/Commands/CommandFixture.h"

namespace
{
using Kind = vxtest::StrictModalRunner::Kind;

/** A job that runs until it is released or cancelled; it ends with the given
    error key, and notes when it is deleted. */
class WaitingJob : public UsbSession
{
public:
    explicit WaitingJob(bool& deleted, juce::String errorKey = {}) : m_deleted(deleted), m_errorKey(errorKey)
    {
        // Resets a flag that several jobs share in turn, so a later true can only come from the
        // deletion of this newest job.
        m_deleted = false;
    }
    // The thread has to be gone before the members are, because process() reads release and
    // m_errorKey. The wait has no time limit: a job that is running but neither released nor
    // cancelled would hang here.
    ~WaitingJob() override
    {
        waitForThreadToExit(-1);
        m_deleted = true;
    }

    // Atomic because the test sets it from the message thread while process() polls it on the
    // job's own thread.
    std::atomic<bool> release{false};

protected:
    // Gives a test three endings to choose from: released without a key returns true, released
    // with a key records the error and returns false, and cancelled returns false with no error
    // recorded.
    bool process() override
    {
        while (!release.load() && !shouldCancel())
            juce::Thread::sleep(2);
        // Tested again after the loop, so a cancel wins even if the job was released at the same
        // moment; no error key is set for it.
        if (shouldCancel())
            return false;
        if (m_errorKey.isNotEmpty())
        {
            setErrorMessageKey(m_errorKey);
            return false;
        }
        return true;
    }

private:
    bool& m_deleted;
    juce::String m_errorKey;
};

/** The Host with its main window on the simulated instrument. */
class CommandsGui : public vxtest::CommandFixture
{
protected:
    // The base fixture goes first, since the main window is made by the host it supplies. The port
    // becomes valid some time after the window exists, so it is pumped for rather than checked
    // once.
    void SetUp() override
    {
        CommandFixture::SetUp();
        ASSERT_TRUE(host->createMainWindow(juce::File()));
        vxtest::pumpPostedMessages();
        manager = host->getUsbSessionManager();
        instrument = SimulatedInstrument::getShared();
        ASSERT_TRUE(vxtest::pumpUntil([&] { return manager->isUsbPortValid(); }));
        // Picks a name not yet in use, so each test starts with an empty folder of its own and can
        // count the files in it.
        folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("cmd", "");
        ASSERT_TRUE(folder.createDirectory().wasOk());
        // Cleared last, so traffic from connecting does not count in bytesSent().
        instrument->getWireLog().clear();
    }

    // A session still running could use the instrument and the folder, so its end comes first. The
    // instrument is shared, so its faults, latency and plug state are set back here; otherwise the
    // next test would start with them.
    void TearDown() override
    {
        waitForSessionEnd();
        commands->setFirstCommandTarget(nullptr);
        instrument->clearFaults();
        instrument->setReplyLatencyMs(0);
        instrument->setUnplugged(false);
        CommandFixture::TearDown();
        folder.deleteRecursively();
    }

    /** Runs the loop until no session runs and the communication dialog is gone. */
    bool waitForSessionEnd(int timeoutMs = 120000)
    {
        // Both conditions are needed: after a failure or a cancel the session is over while its
        // dialog still waits for OK. In that state this runs into the timeout and returns false
        // unless the test clicks the button first.
        return vxtest::pumpUntil(
            [&] { return !manager->isSessionRunning() && !controller->isUsbSessionDialogShowing(); },
            timeoutMs);
    }

    // Counts from the last time the wire log was cleared, so a test clears the log just before the
    // step it wants to measure.
    int bytesSent() const { return static_cast<int>(instrument->getWireLog().getBytesToDevice()); }

    juce::File writeBankFile(const juce::String& name, const juce::String& bankName)
    {
        BankData data;
        data.setBankName(bankName);
        const auto file = folder.getChildFile(name);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function that returns a file.
        EXPECT_TRUE(
            SafeFileWriter::write(file, [&](juce::OutputStream& s) { return data.saveToStream(&s); }));
        return file;
    }

    // Reads a slot of the bank memory, which is separate from the current bank that the tests name
    // "LOCAL".
    juce::String storedBankName(int slot) const
    {
        BankData bank;
        dataCenter->getAllData()->getBankSet()->loadBankDataFrom(&bank, slot);
        return bank.getBankName();
    }

    /** The ids of a menu of the menu bar, 0 for each separator. */
    juce::Array<int> menuIds(int index)
    {
        // A new manager for each call, so the list reflects the page and command states at this
        // moment.
        MenuBarManager menus;
        juce::Array<int> ids;
        const auto menu = menus.getMenuForIndex(index, {});
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            ids.add(it.getItem().isSeparator ? 0 : it.getItem().itemID);
        return ids;
    }

    UsbSessionManager* manager = nullptr;
    std::shared_ptr<SimulatedInstrument> instrument;
    juce::File folder;
};

/** A picture of the screen area of the main window with whatever is open over it. */
juce::File screenshot(juce::Component& window, const juce::String& name)
{
    const juce::File folder(VXGBX_SCREENSHOT_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile(name + ".png");
    // A file output stream appends to a file that exists, so the picture of an earlier run has to
    // go first.
    file.deleteFile();
    // Grows the window's rectangle to take in the other showing desktop components, as a popup
    // menu can reach beyond the window's edges.
    auto area = window.getScreenBounds();
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* c = juce::Desktop::getInstance().getComponent(i); c != nullptr && c->isShowing())
            area = area.getUnion(c->getScreenBounds());
    juce::Image image(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    juce::Graphics g(image);
    g.fillAll(juce::Colours::white);
    // The desktop list runs from back to front, so drawing in index order leaves menus and dialogs
    // on top of the main window.
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
    {
        auto* c = juce::Desktop::getInstance().getComponent(i);
        if (c == nullptr || !c->isShowing())
            continue;
        // Screen positions become image positions by taking off the corner of the joined area.
        // With the window at (100, 100) and a popup at (90, 120) the corner is (90, 100), so the
        // window is drawn at (10, 0) and the popup at (0, 20).
        const auto where = c->getScreenPosition() - area.getPosition();
        g.drawImageAt(c->createComponentSnapshot(c->getLocalBounds()), where.x, where.y);
    }
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
    return file;
}
} // namespace

// Walks pages 0 to 4 through four states and compares the enabled flag of each command from 1 to
// kNumCommands. Three of the states block commands by different means, and each one has to turn
// off the whole table by itself.
TEST_F(CommandsGui, CommandInfoFollowsThePageAndEveryBlockingState)
{
    const juce::String states[] = {"free", "modal", "overlay", "menu flag cleared"};
    for (int page = 0; page <= 4; ++page)
    {
        host->changeEditTargetType(page);
        ASSERT_EQ(host->getCurrentEditTargetType(), page);
        for (const auto& state : states)
        {
            if (state == "modal")
            {
                ASSERT_TRUE(controller->openModalDialog());
            }
            if (state == "overlay")
                controller->showAboutComponent();
            if (state == "menu flag cleared")
                actions->setMenuEnable(false);
            for (int id = 1; id <= ActionManager::kNumCommands; ++id)
            {
                bool expected = state == "free";
                // These stay disabled even in the free state with the data this test starts from.
                if (id == 15 || id == 16 || (id >= 17 && id <= 20))
                    expected = false;
                // Tied to page 1 on top of the general rule: command 43 is enabled on page 1 when
                // free, but not on page 2 when free, nor on page 1 under the overlay.
                if (id >= 42 && id <= 44)
                    expected = expected && page == 1;
                EXPECT_EQ(isEnabled(id), expected) << "page " << page << ", " << state << ", command " << id;
            }
            // All three blocks are lifted whichever was set, so the next state begins free and a
            // failure in one does not colour the next.
            controller->closeModalDialog();
            controller->hideAboutComponent();
            actions->setMenuEnable(true);
        }

        // Indexed by page. Pages 0 and 4 share the general edit target name, while 1, 2 and 3 have
        // names of their own.
        const char* receive[] = {"Command_Name_ReceiveEditTarget", "Command_Name_ReceiveSample",
                                 "Command_Name_ReceiveEffect", "Command_Name_ReceiveSequence",
                                 "Command_Name_ReceiveEditTarget"};
        const char* transmit[] = {"Command_Name_TransmitEditTarget", "Command_Name_TransmitSample",
                                  "Command_Name_TransmitEffect", "Command_Name_TransmitSequence",
                                  "Command_Name_TransmitEditTarget"};
        EXPECT_EQ(infoOf(31).shortName, getLocalizedString(receive[page])) << page;
        EXPECT_EQ(infoOf(32).shortName, getLocalizedString(transmit[page])) << page;
        // This name does not depend on the page, unlike the two above.
        EXPECT_EQ(infoOf(55).shortName, getLocalizedString("Command_Name_SamplePlayer_Play"));
    }
}

// Compares menus as lists of command ids with 0 for a separator, so a wrong order or a missing
// separator fails as well as a wrong item.
TEST_F(CommandsGui, MenusFollowThePage)
{
    // The menu items take their enabled state from the command target, so it has to be set before
    // the menus are built.
    commands->setFirstCommandTarget(actions);
    // The part of the File menu common to the pages tested; its leading 0 separates it from the
    // page's own items. Page 2 adds nothing of its own, which gives 1, 2, 3, 4, 0, 57, 0, 24, 0,
    // 64, 0, 66.
    const juce::Array<int> fileTail{0, 57, 0, 24, 0, 64, 0, 66};
    const struct
    {
        int page;
        juce::Array<int> file;
    } fileCases[] = {
        {1, {1, 2, 3, 4, 0, 5, 6, 7, 8}},
        {2, {1, 2, 3, 4}},
        {3, {1, 2, 3, 4, 0, 9, 10, 11, 12}},
    };
    for (const auto& c : fileCases)
    {
        host->changeEditTargetType(c.page);
        auto expected = c.file;
        expected.addArray(fileTail);
        EXPECT_EQ(menuIds(MenuBarManager::fileMenu), expected) << "page " << c.page;
    }

    host->changeEditTargetType(1);
    // The list ends in a separator on page 1. On page 2 below, the group 42, 44, 43 drops out and
    // the separator after 20 becomes the last entry.
    EXPECT_EQ(menuIds(MenuBarManager::editMenu),
              juce::Array<int>({15, 16, 0, 17, 18, 19, 20, 0, 42, 44, 0, 43, 0}));
    EXPECT_EQ(menuIds(MenuBarManager::communicationMenu), juce::Array<int>({27, 28, 0, 31, 32}));
    host->changeEditTargetType(2);
    EXPECT_EQ(menuIds(MenuBarManager::editMenu), juce::Array<int>({15, 16, 0, 17, 18, 19, 20, 0}));
    host->changeEditTargetType(4);
    EXPECT_EQ(menuIds(MenuBarManager::communicationMenu), juce::Array<int>({40, 41}));
    EXPECT_EQ(menuIds(MenuBarManager::helpMenu), juce::Array<int>({65}));
    // Index 4 is a programming error (an assertion in getMenuForIndex): its list is empty.
    for (int page = 0; page <= 4; ++page)
        EXPECT_TRUE(MenuBarManager::getMenuItemIds(4, page).isEmpty());

    MenuBarManager menus;
    juce::StringArray names;
    for (const auto* key : {"Menu_File", "Menu_Edit", "Menu_Communication", "Menu_Help"})
        names.add(getLocalizedString(key));
    EXPECT_EQ(menus.getMenuBarNames(), names);
    EXPECT_NE(controller->getMainWindow()->getMenuBarComponent(), nullptr);

    // The items carry the commands' enabled states: everything greys under the About overlay.
    const auto enabledItems = [&](int index)
    {
        int enabled = 0;
        const auto menu = menus.getMenuForIndex(index, {});
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            enabled += it.getItem().isEnabled && !it.getItem().isSeparator ? 1 : 0;
        return enabled;
    };
    host->changeEditTargetType(1);
    EXPECT_EQ(enabledItems(MenuBarManager::helpMenu), 1);
    // The three are 42, 43 and 44, enabled on page 1; 15 to 20 are listed but disabled.
    EXPECT_EQ(enabledItems(MenuBarManager::editMenu), 3);
    EXPECT_TRUE(invoke(65));
    EXPECT_TRUE(controller->isAboutComponentShowing());
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(enabledItems(index), 0) << index;
    // A click on the About panel closes it.
    auto* main = controller->getMainWindow()->getMainComponent();
    auto* overlay = main->getAboutComponent();
    ASSERT_NE(overlay, nullptr);
    // The event is made by hand and given straight to the overlay, so the check does not depend on
    // a real pointer or on where the window lies.
    overlay->mouseDown(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f,
                                        0.0f, 0.0f, 0.0f, overlay, overlay, juce::Time::getCurrentTime(), {},
                                        juce::Time::getCurrentTime(), 1, false));
    EXPECT_TRUE(vxtest::pumpUntil([&] { return !controller->isAboutComponentShowing(); }));
    EXPECT_EQ(enabledItems(MenuBarManager::helpMenu), 1);
}

// Opens the real popup, unlike the test above, which reads the menu model, and keeps a picture of
// it.
TEST_F(CommandsGui, TheFileMenuAsItOpensOnTheSamplePage)
{
    auto* window = controller->getMainWindow();
    host->changeEditTargetType(1);
    window->toFront(true);
    vxtest::pumpPostedMessages();
    auto* bar = window->getMenuBarComponent();
    ASSERT_NE(bar, nullptr);
    auto* menuBar = dynamic_cast<juce::MenuBarComponent*>(bar);
    ASSERT_NE(menuBar, nullptr);
    auto& desktop = juce::Desktop::getInstance();
    // Counted before the menu opens: the popup is a desktop component of its own, so a higher
    // count shows that it is there, and a return to this count that it has gone.
    const int windowsBefore = desktop.getNumComponents();
    menuBar->showMenu(0);
    ASSERT_TRUE(vxtest::pumpUntil([&] { return desktop.getNumComponents() > windowsBefore; }));
    // The condition is never true, so this simply runs the message loop for 300 ms to let the menu
    // finish painting before the picture.
    vxtest::pumpUntil([] { return false; }, 300);
    const auto file = screenshot(*window, "main_window_file_menu_sample_page");
    EXPECT_TRUE(file.existsAsFile());
    juce::PopupMenu::dismissAllActiveMenus();
    vxtest::pumpUntil([&] { return desktop.getNumComponents() == windowsBefore; });
}

// Covers three refusals at different stages: another session is running, the modal flag is taken,
// and the port cannot be opened. After each one the dialog must be gone and the flag must not be
// left held by the failed start.
TEST_F(CommandsGui, StartingASessionThatCannotRunLeavesNoDialogAndAFreeFlag)
{
    // The manager may keep the last job it was given until the Host goes,
    // after this test, so the jobs' flags outlive the test.
    static bool deleted = false;
    // While another session runs.
    static bool otherDeleted = false;
    // The manager owns the job from the next line on. The plain pointer is kept to release it, and
    // may be used only while the session is still waiting.
    auto* other = new WaitingJob(otherDeleted);
    ASSERT_TRUE(manager->startSession(std::unique_ptr<UsbSession>(other)));
    EXPECT_FALSE(actions->startUsbSession(new WaitingJob(deleted), "Command_Name_ReceiveSample", true,
                                          GuiController::mainWindowSession));
    // A refused job is deleted before startUsbSession returns, so a caller must not touch its
    // pointer after a false result.
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(controller->isUsbSessionDialogShowing());
    EXPECT_FALSE(controller->isModalDialogShowing());
    other->release = true;
    ASSERT_TRUE(waitForSessionEnd());

    // While the modal flag is held.
    ASSERT_TRUE(controller->openModalDialog());
    EXPECT_FALSE(actions->startUsbSession(new WaitingJob(deleted), "Command_Name_ReceiveSample", true,
                                          GuiController::mainWindowSession));
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(controller->isUsbSessionDialogShowing());
    // The test took this flag itself, so the refused start must not be relied on to free it.
    controller->closeModalDialog();
    EXPECT_FALSE(manager->isSessionRunning());

    // Opening the port throws: the dialog goes before the error box shows.
    instrument->setUnplugged(true);
    // Waits until the manager has noticed the unplugging and closed its port. A start before that
    // would find the port still open and not exercise the failing open.
    ASSERT_TRUE(vxtest::pumpUntil([&] { return !manager->isUsbPortOpen(); }));
    runner.answerBox(1);
    EXPECT_FALSE(actions->startUsbSession(new WaitingJob(deleted), "Command_Name_ReceiveSample", true,
                                          GuiController::mainWindowSession));
    // Whether the job was deleted is not checked here, since the manager may keep the last job it
    // was given.
    EXPECT_FALSE(controller->isUsbSessionDialogShowing());
    EXPECT_FALSE(controller->isModalDialogShowing());
    ASSERT_EQ(runner.calls().size(), 1u);
    EXPECT_EQ(runner.calls()[0].kind, Kind::box);
    EXPECT_TRUE(runner.calls()[0].key.startsWith("Error_Usb")) << runner.calls()[0].key;
    instrument->setUnplugged(false);
    ASSERT_TRUE(vxtest::pumpUntil([&] { return manager->isUsbPortValid(); }));
    vxtest::pumpPostedMessages();
}

// Follows one dialog through each ending of a job: success closes it unaided, while cancel and
// failure leave it open, with the modal flag held, until OK is clicked.
TEST_F(CommandsGui, TheCommunicationDialogFollowsItsSession)
{
    // The manager may keep the last job until the Host goes, after this test.
    static bool deleted = false;
    // Success closes it and frees the flag.
    auto* job = new WaitingJob(deleted);
    ASSERT_TRUE(
        actions->startUsbSession(job, "Command_Name_ReceiveSample", true, GuiController::mainWindowSession));
    ASSERT_TRUE(controller->isUsbSessionDialogShowing());
    EXPECT_TRUE(controller->isModalDialogShowing());
    EXPECT_EQ(controller->getUsbSessionDialog()->getName(), getLocalizedString("Command_Name_ReceiveSample"));
    job->release = true;
    ASSERT_TRUE(waitForSessionEnd());
    EXPECT_FALSE(controller->isModalDialogShowing());

    // Cancel returns at once; the dialog offers OK once the session has ended.
    job = new WaitingJob(deleted);
    ASSERT_TRUE(
        actions->startUsbSession(job, "Command_Name_ReceiveSample", true, GuiController::mainWindowSession));
    auto* dialog = controller->getUsbSessionDialog();
    ASSERT_NE(dialog, nullptr);
    auto* content = &dialog->getContent();
    EXPECT_EQ(content->getButton().getButtonText(), getLocalizedString("Button_Cancel"));
    // A triggered click is delivered through the message loop, so its effect shows only after
    // pumping.
    content->getButton().triggerClick();
    ASSERT_TRUE(vxtest::pumpUntil([&] { return content->isEnded(); }));
    vxtest::pumpPostedMessages();
    // The session is over here but the modal flag is still held, so other commands stay blocked
    // until the user has confirmed.
    EXPECT_TRUE(controller->isModalDialogShowing());
    EXPECT_EQ(content->getButton().getButtonText(), getLocalizedString("Button_Ok"));
    // The same button as before: its text and action have changed from Cancel to OK.
    content->getButton().triggerClick();
    ASSERT_TRUE(waitForSessionEnd());
    EXPECT_FALSE(controller->isModalDialogShowing());

    // A failure stays with its text and detail until OK.
    job = new WaitingJob(deleted, "Error_UsbTimeout");
    ASSERT_TRUE(
        actions->startUsbSession(job, "Command_Name_ReceiveSample", true, GuiController::mainWindowSession));
    dialog = controller->getUsbSessionDialog();
    content = &dialog->getContent();
    job->release = true;
    ASSERT_TRUE(vxtest::pumpUntil([&] { return content->isEnded(); }));
    vxtest::pumpPostedMessages();
    EXPECT_FALSE(manager->isSessionRunning());
    EXPECT_TRUE(controller->isModalDialogShowing());
    ASSERT_NE(content->getMessageLabel(), nullptr);
    EXPECT_EQ(content->getMessageLabel()->getText(), getLocalizedString("Error_UsbTimeout"));
    // The detail text is optional: an error without a Detail1 string has no detail to compare.
    if (hasLocalizedString("Error_UsbTimeout_Detail1"))
    {
        ASSERT_NE(content->getDetailBox(), nullptr);
        EXPECT_EQ(content->getDetailBox()->getText(), getLocalizedString("Error_UsbTimeout_Detail1"));
    }
    EXPECT_EQ(content->getButton().getButtonText(), getLocalizedString("Button_Ok"));
    screenshot(*dialog, "communication_dialog_failed");
    content->getButton().triggerClick();
    ASSERT_TRUE(waitForSessionEnd());
    EXPECT_FALSE(controller->isModalDialogShowing());
}

// Unplugs the instrument partway through a receive and a write. The local bank, its modified flag
// and the undo history must survive, and the same command must work after plugging in again.
TEST_F(CommandsGui, AnInstrumentPulledOutMidTransferEndsWithItsTextKeepsTheBankAndTheNextJobWorks)
{
    using Rule = SimulatedInstrument::FaultRule;
    using C = SysExCommand;
    struct Case
    {
        const char* name;
        int command;
        Rule fault;
        const char* key;
    };
    // The receive is cut in a message from the instrument and the write in one from the host.
    // Occurrence 5 places the cut in a later sample header than the first, so data has already
    // passed when the connection goes.
    auto receiveCut = Rule::onInstrument(Rule::unplugAtByte, C::SampleHeaderDump, 10);
    receiveCut.occurrence = 5;
    auto writeCut = Rule::onHost(Rule::unplugAtByte, C::SampleHeaderDump, 10);
    writeCut.occurrence = 5;
    const Case cases[] = {{"receive of the current bank", 27, receiveCut, "Error_UsbTimeout"},
                          {"write of the current bank", 28, writeCut, "Error_UsbFailedToSendSampleHeader"}};
    // With the warning on, command 28 would ask before writing, and no answer is queued for that.
    preferences->m_warningBeforeWriting = false;
    // The instrument outlives the test: its bank is put back at the end.
    const int remoteSlot = instrument->getCurrentBank();
    const auto remoteBank = instrument->getBank(remoteSlot);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* bank = dataCenter->getCurrentBank();
        bank->setBankName("LOCAL");
        getCurrentSampleData()->setSize(1, 1000, 48000.0);
        // Clearing a sample leaves something to undo, which later shows whether the history was
        // kept.
        dataCenter->clearSample(0);
        ASSERT_TRUE(host->getUndoManager()->canUndo());
        // Comes after the edits, so that they do not count as unsaved work; otherwise command 27
        // would first ask whether to save.
        dataCenter->setModified(false);
        const auto frames = getCurrentSampleData()->getNumSamples();

        instrument->injectFault(c.fault);
        ASSERT_TRUE(invoke(c.command));
        auto* dialog = controller->getUsbSessionDialog();
        ASSERT_NE(dialog, nullptr);
        auto* content = &dialog->getContent();
        ASSERT_TRUE(vxtest::pumpUntil([&] { return content->isEnded(); }));
        vxtest::pumpPostedMessages();
        EXPECT_TRUE(instrument->isUnplugged());
        EXPECT_TRUE(controller->isModalDialogShowing());
        ASSERT_NE(content->getMessageLabel(), nullptr);
        EXPECT_EQ(content->getMessageLabel()->getText(), getLocalizedString(c.key));
        EXPECT_EQ(content->getButton().getButtonText(), getLocalizedString("Button_Ok"));
        screenshot(*dialog,
                   juce::String("communication_dialog_unplugged_") + (c.command == 27 ? "receive" : "write"));
        content->getButton().triggerClick();
        ASSERT_TRUE(waitForSessionEnd());
        EXPECT_FALSE(controller->isModalDialogShowing());
        // A receive that breaks off must not leave part of the new bank behind: name, length,
        // modified flag and undo history are as they were before the command.
        EXPECT_EQ(bank->getBankName(), "LOCAL");
        EXPECT_EQ(getCurrentSampleData()->getNumSamples(), frames);
        EXPECT_FALSE(dataCenter->isModified());
        EXPECT_TRUE(host->getUndoManager()->canUndo());
        // Removed before plugging in again, so the rule cannot cut the second attempt too.
        instrument->clearFaults();
        // The connected lamp goes out.
        EXPECT_TRUE(vxtest::pumpUntil([&] { return !manager->isUsbPortValid(); }));

        // Plugged in again, the same command runs through at once.
        instrument->setUnplugged(false);
        ASSERT_TRUE(vxtest::pumpUntil([&] { return manager->isUsbPortValid(); }));
        vxtest::pumpPostedMessages();
        instrument->getWireLog().clear();
        // Log and calls start empty again, so the checks below measure the second attempt alone.
        runner.clearCalls();
        ASSERT_TRUE(invoke(c.command));
        ASSERT_TRUE(waitForSessionEnd());
        EXPECT_TRUE(runner.calls().empty());
        if (c.command == 27)
        {
            EXPECT_NE(bank->getBankName(), "LOCAL");
        }
        else
        {
            // More than one bank block, so the transfer went beyond the bank's own data and was
            // not cut short at the start.
            EXPECT_GT(bytesSent(), SimulatedInstrument::bankBlockSize);
        }
    }
    instrument->setBank(remoteSlot, remoteBank);
}

// A completed receive replaces the bank, marks it modified, clears the undo history and the
// transmit notice, and announces the change. The test first sets each of these the other way, so
// that a receive which skipped one would fail.
TEST_F(CommandsGui, ReceivingTheCurrentBankReplacesIt)
{
    auto* bank = dataCenter->getCurrentBank();
    bank->setBankName("LOCAL");
    getCurrentSampleData()->setSize(1, 10, 48000.0);
    dataCenter->clearSample(0);
    ASSERT_TRUE(host->getUndoManager()->canUndo());
    setSampleTransmitNotice(3, true);
    // Without unsaved work the receive starts without a question, which is why no answer is
    // queued.
    dataCenter->setModified(false);
    // Drops the messages caused by the preparation, so the last check sees just those of the
    // receive.
    takeMessages();

    // Through the key, as a person would press it.
    auto* mappings = commands->getKeyMappings();
    commands->setFirstCommandTarget(actions);
    ASSERT_TRUE(mappings->keyPressed(juce::KeyPress('l', juce::ModifierKeys::commandModifier, 0), nullptr));
    ASSERT_TRUE(controller->isUsbSessionDialogShowing());
    screenshot(*controller->getUsbSessionDialog(), "communication_dialog_bank_receive");
    ASSERT_TRUE(waitForSessionEnd());
    EXPECT_TRUE(runner.calls().empty());
    EXPECT_NE(bank->getBankName(), "LOCAL");
    EXPECT_TRUE(dataCenter->isModified());
    EXPECT_FALSE(host->getUndoManager()->canUndo());
    EXPECT_FALSE(getSampleTransmitNotice(3));
    EXPECT_TRUE(contains(takeMessages(), MessageDataChanged));
}

// Three answers to the save question, each from the same modified state: Yes saves and receives,
// No receives, Cancel does neither.
TEST_F(CommandsGui, ReceivingTheCurrentBankOverUnsavedWorkAsksFirst)
{
    struct Row
    {
        const char* answer;
        int box;
        bool saves;
        bool receives;
    };
    // The box results are 1 for Yes, 2 for No and 0 for Cancel.
    const Row rows[] = {{"Yes", 1, true, true}, {"No", 2, false, true}, {"Cancel", 0, false, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.answer);
        auto* bank = dataCenter->getCurrentBank();
        bank->setBankName("LOCAL");
        getCurrentSampleData()->setSize(1, 10, 48000.0);
        dataCenter->clearSample(0);
        ASSERT_TRUE(host->getUndoManager()->canUndo());
        dataCenter->setModified(true);
        // With no file known for the bank, Yes has to ask for one, and the queued chooser answer
        // supplies it.
        dataCenter->setSavedFile(juce::File());
        instrument->getWireLog().clear();
        runner.clearCalls();

        const auto saved = folder.getChildFile(juce::String(row.answer) + ".vxgbx_bank");
        runner.answerBox(row.box);
        if (row.saves)
            runner.answerChooser(saved);
        // Ctrl+L, as a person would press it.
        commands->setFirstCommandTarget(actions);
        // Returns true for Cancel as well: the key was handled even though no session starts.
        ASSERT_TRUE(commands->getKeyMappings()->keyPressed(
            juce::KeyPress('l', juce::ModifierKeys::commandModifier, 0), nullptr));
        ASSERT_FALSE(runner.calls().empty());
        EXPECT_EQ(runner.calls()[0].kind, Kind::box);
        EXPECT_EQ(runner.calls()[0].title, getLocalizedString("FileDiscardCheck_Title"));
        EXPECT_EQ(controller->isUsbSessionDialogShowing(), row.receives);
        ASSERT_TRUE(waitForSessionEnd());

        // A save comes first: the file holds the bank as it was before the receive.
        EXPECT_EQ(saved.existsAsFile(), row.saves);
        if (row.saves)
        {
            BankData stored;
            juce::FileInputStream in(saved);
            ASSERT_TRUE(stored.loadFromStream(&in));
            EXPECT_EQ(stored.getBankName(), "LOCAL");
        }
        EXPECT_EQ(bank->getBankName() != "LOCAL", row.receives);
        // The history goes with the receive, not with the question or the save: after Cancel the
        // edit can still be undone.
        EXPECT_EQ(host->getUndoManager()->canUndo(), !row.receives);
        if (row.receives)
            EXPECT_GT(bytesSent(), 0);
        else
            EXPECT_EQ(bytesSent(), 0) << "Cancel sends nothing";
    }

    // Receiving all banks fills the bank memory: the current bank, its
    // modified flag and the undo history stay, so nothing is asked.
    auto* bank = dataCenter->getCurrentBank();
    bank->setBankName("LOCAL");
    dataCenter->clearSample(0);
    dataCenter->setModified(true);
    runner.clearCalls();
    EXPECT_TRUE(invoke(25));
    ASSERT_TRUE(waitForSessionEnd(60000));
    vxtest::pumpPostedMessages();
    EXPECT_TRUE(runner.calls().empty());
    EXPECT_EQ(bank->getBankName(), "LOCAL");
    EXPECT_TRUE(dataCenter->isModified());
    EXPECT_TRUE(host->getUndoManager()->canUndo());
}

TEST_F(CommandsGui, AQuitTheUserCancelsStaysWithoutAnAssertion)
{
    // The menu's way and Ctrl+Q's: Cancel in the save question keeps the
    // program, and the framework hears that the command was taken.
    dataCenter->setModified(true);
    commands->setFirstCommandTarget(actions);
    runner.answerBox(0);
    // False asks for a direct call rather than a posted one, so the box has been answered when
    // this returns.
    EXPECT_TRUE(commands->invoke(juce::ApplicationCommandTarget::InvocationInfo(66), false));
    runner.answerBox(0);
    EXPECT_TRUE(commands->getKeyMappings()->keyPressed(
        juce::KeyPress('q', juce::ModifierKeys::commandModifier, 0), nullptr));
    vxtest::pumpPostedMessages();
    // One question for each attempt; the entry at index 1 belongs to the key press.
    ASSERT_EQ(runner.calls().size(), 2u);
    EXPECT_EQ(runner.calls()[1].title, getLocalizedString("FileDiscardCheck_Title"));
    EXPECT_TRUE(dataCenter->isModified());
}

// Feeds progress values straight to the dialog while its job merely waits, so nothing but these
// rows moves the bar.
TEST_F(CommandsGui, TheCommunicationDialogShowsWholePercent)
{
    // The manager may keep the last job until the Host goes, after this test.
    static bool deleted = false;
    auto* job = new WaitingJob(deleted);
    ASSERT_TRUE(
        actions->startUsbSession(job, "Command_Name_ReceiveSample", true, GuiController::mainWindowSession));
    auto* dialog = controller->getUsbSessionDialog();
    ASSERT_NE(dialog, nullptr);
    auto& bar = dialog->getContent().getProgressBar();
    // Values are rounded to the nearest percent, not cut off: 14/15 is 93.3 and shows 93%, while
    // 0.996 is 99.6 and already shows 100%.
    const std::pair<double, const char*> rows[] = {{0.0, "0%"},        {0.5, "50%"},    {14.0 / 15.0, "93%"},
                                                   {1.0 / 3.0, "33%"}, {0.996, "100%"}, {1.0, "100%"}};
    for (const auto& [progress, text] : rows)
    {
        dialog->getContent().sessionProgressUpdated(job, progress);
        vxtest::pumpPostedMessages();
        EXPECT_EQ(bar.getTextFromValue(bar.getValue()), text) << progress;
    }
    // Set again because the last row left the bar full; the picture should show a transfer under
    // way.
    dialog->getContent().sessionProgressUpdated(job, 14.0 / 15.0);
    vxtest::pumpPostedMessages();
    screenshot(*dialog, "communication_dialog_progress");
    job->release = true;
    ASSERT_TRUE(waitForSessionEnd());
}

// The preference silences the question for command 28 but not for command 26, which asks even
// while it is off.
TEST_F(CommandsGui, WritingAsksUnlessTheWarningIsOffAndOnlyWhereItMayBeSkipped)
{
    preferences->m_warningBeforeWriting = false;
    EXPECT_TRUE(invoke(28));
    ASSERT_TRUE(waitForSessionEnd());
    EXPECT_TRUE(runner.calls().empty());
    EXPECT_GT(bytesSent(), SimulatedInstrument::bankBlockSize);

    // Writing all banks always asks; Cancel sends nothing.
    instrument->getWireLog().clear();
    runner.answerDialog([](juce::Component*) { return 0; });
    // Returns true although the answer was to cancel: the command was handled, and the empty wire
    // log is what shows that nothing was written.
    EXPECT_TRUE(invoke(26));
    EXPECT_FALSE(controller->isUsbSessionDialogShowing());
    EXPECT_FALSE(manager->isSessionRunning());
    ASSERT_EQ(runner.calls().size(), 1u);
    EXPECT_EQ(runner.calls()[0].kind, Kind::dialog);
    EXPECT_EQ(bytesSent(), 0);

    // With the warning on, the bank write asks too.
    preferences->m_warningBeforeWriting = true;
    runner.answerDialog([](juce::Component*) { return 0; });
    EXPECT_TRUE(invoke(28));
    // Two because the calls were not cleared after the write of all banks. The log was not cleared
    // either, so the zero below covers both cancelled writes.
    EXPECT_EQ(runner.calls().size(), 2u);
    EXPECT_EQ(bytesSent(), 0);
}

TEST_F(CommandsGui, ASampleIsNotReceivedWithoutFreeSampleMemory)
{
    // More frames than the instrument's sample memory holds.
    getCurrentSampleData()->setSize(1, SimulatedInstrument::sampleMemorySize, 48000.0);
    // Confirms the setup first, so a missing box below points to the command and not to a sample
    // that still fits.
    ASSERT_FALSE(dataCenter->checkBankMemorySampleFreeSpace());
    runner.answerBox(1);
    // A refusal for lack of memory returns false, whereas a question the user cancels returns
    // true.
    EXPECT_FALSE(invoke(33));
    ASSERT_EQ(runner.calls().size(), 1u);
    EXPECT_EQ(runner.calls()[0].key, "Error_NoFreeMemoryToReceiveSample");
    EXPECT_FALSE(controller->isUsbSessionDialogShowing());
    EXPECT_FALSE(manager->isSessionRunning());
    EXPECT_EQ(bytesSent(), 0);
}

// The backup is a receive of all banks with a target file remembered until the session ends. That
// file decides whether the result is saved, so it has to be cleared after success and after cancel
// alike.
TEST_F(CommandsGui, ABackupIsSavedOnceAndOnlyWhenTheReceiveCompletes)
{
    const auto backup = folder.getChildFile("backup.vxgbx_all");
    runner.answerChooser(backup);
    EXPECT_TRUE(invoke(58));
    EXPECT_EQ(actions->getBackupTargetFile(), backup);
    ASSERT_TRUE(waitForSessionEnd());
    // Waited for separately, as the file may be written after the session and its dialog have
    // gone.
    ASSERT_TRUE(vxtest::pumpUntil([&] { return backup.existsAsFile(); }));
    // If the target were kept, the plain receive of all banks below would write the backup again.
    EXPECT_EQ(actions->getBackupTargetFile(), juce::File());

    // A later receive of all banks leaves the backup alone.
    ASSERT_TRUE(backup.deleteFile());
    EXPECT_TRUE(invoke(25));
    ASSERT_TRUE(waitForSessionEnd());
    vxtest::pumpPostedMessages();
    EXPECT_FALSE(backup.exists());

    // A cancelled backup writes nothing.
    instrument->setReplyLatencyMs(30);
    runner.answerChooser(backup);
    EXPECT_TRUE(invoke(58));
    ASSERT_NE(controller->getUsbSessionDialog(), nullptr);
    auto& content = controller->getUsbSessionDialog()->getContent();
    content.getButton().triggerClick();
    ASSERT_TRUE(vxtest::pumpUntil([&] { return content.isEnded(); }));
    vxtest::pumpPostedMessages();
    // The first click cancelled; this one is the OK that closes the dialog. The content may go
    // with it, so it is not used afterwards.
    content.getButton().triggerClick();
    ASSERT_TRUE(waitForSessionEnd());
    vxtest::pumpPostedMessages();
    EXPECT_FALSE(backup.exists());
    EXPECT_EQ(actions->getBackupTargetFile(), juce::File());
    // The folder is empty, so a cancelled backup leaves no partial or temporary file either.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
}

// Several selected banks go to a folder under prefixed names, one bank goes to a file the user
// chooses, and none at all makes the command return false.
TEST_F(CommandsGui, ReceivedBanksGoToTheirFilesAndAnExistingOneIsAskedAbout)
{
    auto* selection = host->getReceiveBankSelectionState();
    for (const int bank : {0, 1, 2})
        selection->setSelected(bank, true);
    selection->setTargetFolder(folder);
    selection->setFileNamePrefix("set");
    const auto fileOf = [&](int bank) { return folder.getChildFile(getFileNameByPrefix("set", bank)); };
    const auto existing = writeBankFile(fileOf(1).getFileName(), "OLD");
    juce::MemoryBlock before;
    existing.loadFileAsData(before);

    runner.answerDialog([](juce::Component*) { return 1; });
    // Answers the question about the existing file for bank 1. The result 0 leaves that file as it
    // is, yet banks 0 and 2 are still written.
    runner.answerBox(0);
    EXPECT_TRUE(invoke(60));
    ASSERT_TRUE(waitForSessionEnd());
    // The file of the highest bank stands for the end of saving; the other two are looked at after
    // it.
    ASSERT_TRUE(vxtest::pumpUntil([&] { return fileOf(2).existsAsFile(); }));
    EXPECT_TRUE(fileOf(0).existsAsFile());
    juce::MemoryBlock after;
    existing.loadFileAsData(after);
    // Compared byte for byte, so a rewrite with the same bank name would not pass unnoticed.
    EXPECT_EQ(after, before);
    ASSERT_EQ(runner.calls().size(), 2u);
    EXPECT_EQ(runner.calls()[1].kind, Kind::box);
    EXPECT_TRUE(runner.calls()[1].message.contains(fileOf(1).getFileName()));
    EXPECT_EQ(runner.calls()[1].buttons, ModalBox::Buttons::yesNoCancel);

    // One bank asks for its own file.
    for (const int bank : {0, 1, 2})
        selection->setSelected(bank, false);
    // With a single bank the file chooser is the one thing shown: no dialog for folder and prefix
    // comes first.
    selection->setSelected(4, true);
    runner.clearCalls();
    const auto single = folder.getChildFile("single.vxgbx_bank");
    runner.answerChooser(single);
    EXPECT_TRUE(invoke(60));
    ASSERT_TRUE(waitForSessionEnd());
    ASSERT_TRUE(vxtest::pumpUntil([&] { return single.existsAsFile(); }));
    ASSERT_EQ(runner.calls().size(), 1u);
    EXPECT_EQ(runner.calls()[0].kind, Kind::chooser);

    // None selected: nothing.
    selection->setSelected(4, false);
    EXPECT_FALSE(invoke(60));
}

// Bank 0 has a good file and bank 1 a missing one. Slot 0 must still hold "KEEP", which shows that
// the files are checked before the first one is loaded.
TEST_F(CommandsGui, WritingBanksWithAMissingFileChangesNothing)
{
    preferences->m_warningBeforeWriting = false;
    BankData keep;
    keep.setBankName("KEEP");
    ASSERT_TRUE(dataCenter->getAllData()->getBankSet()->storeBankDataTo(&keep, 0));
    auto* selection = host->getWriteBankSelectionState();
    selection->setSelected(0, true);
    selection->setBankFile(0, writeBankFile("first.vxgbx_bank", "FIRST"));
    selection->setSelected(1, true);
    selection->setBankFile(1, folder.getChildFile("missing.vxgbx_bank"));

    runner.answerBox(1);
    EXPECT_FALSE(invoke(61));
    ASSERT_EQ(runner.calls().size(), 1u);
    EXPECT_EQ(runner.calls()[0].message, getLocalizedString("Action_NotFoundBankDataFile"));
    EXPECT_EQ(runner.calls()[0].title, getLocalizedString("Command_Name_BankMemoryWriteBank"));
    EXPECT_EQ(storedBankName(0), "KEEP");
    EXPECT_FALSE(controller->isUsbSessionDialogShowing());
    EXPECT_EQ(bytesSent(), 0);

    // With every file there, the banks are written.
    selection->setBankFile(1, writeBankFile("second.vxgbx_bank", "SECOND"));
    EXPECT_TRUE(invoke(61));
    ASSERT_TRUE(waitForSessionEnd());
    EXPECT_EQ(storedBankName(0), "FIRST");
    EXPECT_EQ(storedBankName(1), "SECOND");
    // The log is still empty from the refused attempt, so more than two blocks here come from this
    // write alone.
    EXPECT_GT(bytesSent(), 2 * SimulatedInstrument::bankBlockSize);
}

// Sample numbers run from 0 to 35: stepping back from 0 gives 35 and stepping on from 35 gives 0.
TEST_F(CommandsGui, PreviousAndNextSampleWrapOnTheSamplePageOnly)
{
    host->changeEditTargetType(1);
    host->changeCurrentSample(0);
    EXPECT_TRUE(invoke(62));
    EXPECT_EQ(host->getCurrentSampleNumber(), 35);
    EXPECT_TRUE(invoke(63));
    EXPECT_EQ(host->getCurrentSampleNumber(), 0);
    EXPECT_TRUE(invoke(63));
    EXPECT_EQ(host->getCurrentSampleNumber(), 1);

    host->changeEditTargetType(2);
    // On another page both commands still return true but do not move. Checking once after the
    // pair would miss a step back and forth, as 1 to 0 to 1 ends where it began.
    EXPECT_TRUE(invoke(62));
    EXPECT_TRUE(invoke(63));
    EXPECT_EQ(host->getCurrentSampleNumber(), 1);
}

TEST_F(CommandsGui, WindowCommandsOpenTheirWindows)
{
    EXPECT_TRUE(invoke(24));
    EXPECT_TRUE(controller->isBankMemoryManageWindowShowing());
    EXPECT_TRUE(invoke(64));
    EXPECT_TRUE(controller->isPreferencesDialogShowing());
    // The windows pass commands on to the command table.
    EXPECT_EQ(controller->getPreferencesWindow()->getNextCommandTarget(), actions);
    EXPECT_EQ(
        dynamic_cast<juce::ApplicationCommandTarget*>(controller->getMainWindow()->getContentComponent())
            ->getNextCommandTarget(),
        actions);
    // Closing may be completed by a later message, so the state is pumped for.
    controller->getBankMemoryWindow()->closeButtonPressed();
    EXPECT_TRUE(vxtest::pumpUntil([&] { return !controller->isBankMemoryManageWindowShowing(); }));
}
