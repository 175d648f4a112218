/*
 * Exercises GuiController through a live Host: the modal flag, edit pages, the waveform editor,
 * tool windows and the write warning. The fixture builds a fresh Host for each test and destroys
 * it afterwards. While one dialog holds the modal flag, other boxes, dialogs and quit requests are
 * refused, and the flag must be clear again once that dialog ends. Boxes and dialogs land in a
 * scripted runner that answers at once and records what it was given, except in the last test,
 * which installs the real JUCE runner. Effects that travel as posted messages are checked only
 * after the queue has been pumped.
 */
#include <gtest/gtest.h>
#include <stdexcept>

#include "common/Core/GuiController.h"
#include "common/Core/Host.h"
#include "common/Core/PreferencesData.h"
#include "common/Core/Utilities.h"
#include "common/GUI/Dialogs/JuceModalRunner.h"
#include "common/GUI/Dialogs/UsbSessionDialog.h"
#include "common/GUI/Dialogs/WriteWarningComponent.h"
#include "common/GUI/Main/MainComponent.h"
#include "common/GUI/Main/MainWindow.h"
#include "common/GUI/Windows/BankMemoryWindow.h"
#include "common/GUI/Windows/PreferencesWindow.h"
#include "tests/Core/MessageTestSupport.h"
#include "tests/support/ScriptedModalRunner.h"

namespace
{
/** Answers boxes and dialogs from a script, records them, and can throw. */
class Runner : public vxtest::ScriptedModalRunner
{
public:
    // What one runDialog call was given. The text and toggle state are copied out during the call,
    // so later checks need not follow the content pointer held in dialog.
    struct Dialog
    {
        ModalDialog dialog;
        juce::String message;
        bool toggleVisible = false;
    };

    int runBox(const ModalBox& box) override
    {
        // The flag is checked before the throw, so a call that is about to fail still counts
        // towards flagHeldWhileShown.
        checkFlag();
        if (throwNext)
            throw std::runtime_error("box failed");
        return vxtest::ScriptedModalRunner::runBox(box);
    }

    int runDialog(const ModalDialog& dialog) override
    {
        checkFlag();
        if (throwNext)
            throw std::runtime_error("dialog failed");
        Dialog seen;
        seen.dialog = dialog;
        // Dialogs with other content are still recorded, with an empty message and toggleVisible
        // left false.
        if (auto* warning = dynamic_cast<WriteWarningComponent*>(dialog.content))
        {
            seen.message = warning->getMessageText();
            seen.toggleVisible = warning->getDontConfirmToggle().isVisible();
            if (tickDontConfirm)
            {
                // No notification is sent, so the toggle's state is the only thing changed before
                // confirm() runs. The call's result still comes from dialogAnswer, not from
                // confirm().
                warning->getDontConfirmToggle().setToggleState(true, juce::dontSendNotification);
                warning->confirm();
            }
        }
        dialogs.push_back(seen);
        return dialogAnswer;
    }

    // Latches: one call made without the modal flag held turns flagHeldWhileShown false for the
    // rest of the test. Needs a live Host, so boxes and dialogs may only be run between SetUp and
    // TearDown.
    void checkFlag()
    {
        auto* host = CTBXSingleton<Host>::sm_pInstance;
        flagHeldWhileShown = flagHeldWhileShown && host->getGuiController()->isModalDialogShowing();
    }

    // Stays set after a throw, so every later box or dialog throws too until a test clears it.
    bool throwNext = false;
    bool tickDontConfirm = false;
    int dialogAnswer = 1;
    bool flagHeldWhileShown = true;
    std::vector<Dialog> dialogs;
};

/** Counts how often each window it watches is brought to the front. */
struct FrontCounter : juce::ComponentListener
{
    // Counts are keyed by component address. Reading a window that never came forward yields 0,
    // because operator[] inserts a zero entry.
    void componentBroughtToFront(juce::Component& component) override { ++counts[&component]; }
    std::map<juce::Component*, int> counts;
};

class GuiControllerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Deleted before the Host is created, so settings saved by an earlier test are not on disk
        // when it starts.
        PreferencesData::getPreferencesFile().deleteFile();
        host = CTBXSingleton<Host>::CreateInstance();
        ASSERT_NE(host, nullptr);
        ASSERT_TRUE(host->isReady());
        gui = host->getGuiController();
    }

    void TearDown() override
    {
        // Delivers what is still queued while the Host exists, rather than leaving it to arrive
        // after the Host is gone.
        vxtest::pumpPostedMessages();
        CTBXSingleton<Host>::DestroyInstance();
        EXPECT_EQ(CTBXSingleton<Host>::sm_pInstance, nullptr);
    }

    // Posts a message and pumps the queue, so its handlers have run by the time this returns.
    static void broadcast(int id, int param2 = 0)
    {
        broadcastMessage(new ApplicationMessage(id, param2), nullptr);
        vxtest::pumpPostedMessages();
    }

    // Being a fixture member, the runner is constructed before SetUp creates the Host and
    // destroyed after TearDown has removed it.
    Runner runner;
    Host* host = nullptr;
    GuiController* gui = nullptr;
};
} // namespace

TEST_F(GuiControllerTest, TheCommunicationDialogHoldsTheBracketAcrossMessages)
{
    // The flag does not nest: the second open fails, and a single close is enough for the session
    // dialog below to take it.
    EXPECT_TRUE(gui->openModalDialog());
    EXPECT_FALSE(gui->openModalDialog());
    gui->closeModalDialog();

    gui->showUsbSessionDialog("Receiving", GuiController::mainWindowSession);
    auto* dialog = gui->getUsbSessionDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getName(), "Receiving");
    EXPECT_TRUE(gui->isModalDialogShowing());

    // A refused box reports 0 or false without reaching the runner. The same call returns 1
    // further down, once the session dialog has closed.
    EXPECT_EQ(showMessageBox("Error_UsbTimeout", juce::AlertWindow::WarningIcon, false), 0);
    EXPECT_EQ(showYesNoCancelBox(juce::AlertWindow::QuestionIcon, "t", "m"), 0);
    EXPECT_FALSE(showMessageBox(juce::AlertWindow::InfoIcon, "t", "m", false));
    EXPECT_TRUE(runner.boxes().empty()) << "no box is shown while the dialog is up";
    EXPECT_FALSE(host->receiveQuitRequest());
    EXPECT_FALSE(gui->openWriteWarningDialog(true, true));
    EXPECT_TRUE(runner.dialogs.empty());
    gui->showUsbSessionDialog("Another", GuiController::bankMemoryWindowSession);
    EXPECT_EQ(gui->getUsbSessionDialog(), dialog) << "a second session dialog is refused";

    // The closing message both removes the session dialog and releases the flag, so quitting and
    // message boxes work again.
    broadcast(MessageUsbSessionDialogClosed);
    EXPECT_FALSE(gui->isUsbSessionDialogShowing());
    EXPECT_FALSE(gui->isModalDialogShowing());
    EXPECT_TRUE(host->receiveQuitRequest());
    EXPECT_EQ(showMessageBox("Error_UsbTimeout", juce::AlertWindow::WarningIcon, false), 1);
    ASSERT_EQ(runner.boxes().size(), 1u);
    EXPECT_EQ(runner.boxes()[0].message, getLocalizedString("Error_UsbTimeout"));
    EXPECT_TRUE(runner.flagHeldWhileShown);
    EXPECT_FALSE(gui->isModalDialogShowing());
}

TEST_F(GuiControllerTest, EditPagesChangeOnlyWhenAllowed)
{
    // Without a main window the request is dropped, not remembered: creating the window afterwards
    // selects page 1, not 2.
    gui->changeEditPage(2);
    EXPECT_EQ(gui->getCurrentEditPage(), 0) << "no main window yet";
    ASSERT_TRUE(gui->createMainWindow());
    EXPECT_EQ(gui->getCurrentEditPage(), 1);
    auto* main = gui->getMainWindow()->getMainComponent();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->getCurrentPageType(), 1);

    // 5 and -1 are rejected as pages, and 1 is already current, so the page stays at 1 in all
    // three cases.
    for (int ignored : {5, -1, 1})
    {
        gui->changeEditPage(ignored);
        EXPECT_EQ(gui->getCurrentEditPage(), 1) << ignored;
    }
    gui->changeEditPage(2);
    EXPECT_EQ(gui->getCurrentEditPage(), 2);
    EXPECT_EQ(main->getCurrentPageType(), 2);

    gui->showAboutComponent();
    EXPECT_TRUE(gui->isAboutComponentShowing());
    EXPECT_TRUE(gui->isOverlayComponentShowing());
    // Page 2 is left out because it is the current page, so a change to it would not show.
    for (int page : {0, 1, 3, 4})
    {
        gui->changeEditPage(page);
        EXPECT_EQ(gui->getCurrentEditPage(), 2) << "under the overlay: " << page;
    }
    gui->hideAboutComponent();
    EXPECT_FALSE(gui->isOverlayComponentShowing());
    gui->changeEditPage(4);
    EXPECT_EQ(gui->getCurrentEditPage(), 4);
    EXPECT_EQ(main->getCurrentPageType(), 0) << "page 4 shows no edit page";
    gui->changeEditPage(0);
    EXPECT_EQ(gui->getCurrentEditPage(), 0);
}

TEST_F(GuiControllerTest, TheWaveformEditorFollowsThePreferenceOnTheSamplePageOnly)
{
    auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
    // The window starts with the editor as the preference says.
    preferences->m_showWaveformEditor = false;
    ASSERT_TRUE(gui->createMainWindow());
    auto* window = gui->getMainWindow();
    EXPECT_FALSE(gui->isWaveformEditShowing());
    EXPECT_EQ(window->getContentComponent()->getHeight(), preferences->m_windowHeight);

    // The preference and the message's second parameter are kept in step here, 1 for showing and 0
    // for hiding. The content height shows that the window was really resized.
    preferences->m_showWaveformEditor = true;
    broadcast(MessageToggleWaveformEditor, 1);
    EXPECT_TRUE(gui->isWaveformEditShowing());
    EXPECT_EQ(window->getContentComponent()->getHeight(), preferences->m_windowHeightWithWaveformEditor);

    preferences->m_showWaveformEditor = false;
    broadcast(MessageToggleWaveformEditor, 0);
    EXPECT_FALSE(gui->isWaveformEditShowing());
    EXPECT_EQ(window->getContentComponent()->getHeight(), preferences->m_windowHeight);

    // Preference and message both ask for the editor, yet page 2 wins. The direct
    // showWaveformEdit() call below is turned down as well.
    preferences->m_showWaveformEditor = true;
    gui->changeEditPage(2);
    broadcast(MessageToggleWaveformEditor, 1);
    EXPECT_FALSE(gui->isWaveformEditShowing()) << "the effect page has no waveform editor";
    gui->showWaveformEdit();
    EXPECT_FALSE(gui->isWaveformEditShowing());
}

TEST_F(GuiControllerTest, TheWriteWarningRunsInsideTheBracket)
{
    runner.dialogAnswer = 1;
    // The first argument decides whether the "don't confirm" toggle is visible, the second picks
    // the write text or the update text. So (true, true) gives a toggle with WriteMessage1, and
    // (false, false) gives no toggle with UpdateMessage1.
    EXPECT_TRUE(gui->openWriteWarningDialog(true, true));
    runner.dialogAnswer = 0;
    EXPECT_FALSE(gui->openWriteWarningDialog(false, false));
    EXPECT_FALSE(gui->isModalDialogShowing());
    EXPECT_TRUE(runner.flagHeldWhileShown);

    // Fatal on failure, because the checks below index both entries.
    ASSERT_EQ(runner.dialogs.size(), 2u);
    const auto& first = runner.dialogs[0];
    EXPECT_EQ(first.dialog.title, getLocalizedString("WarnBeforeTransmitting_Title"));
    EXPECT_EQ(first.dialog.background, juce::Colours::white);
    EXPECT_FALSE(first.dialog.escapeKeyCloses);
    EXPECT_FALSE(first.dialog.resizable);
    EXPECT_EQ(first.dialog.centreAround, nullptr);
    EXPECT_TRUE(first.toggleVisible);
    EXPECT_TRUE(first.message.startsWith(getLocalizedString("WarnBeforeTransmitting_WriteMessage1")));
    EXPECT_FALSE(runner.dialogs[1].toggleVisible);
    EXPECT_TRUE(
        runner.dialogs[1].message.startsWith(getLocalizedString("WarnBeforeTransmitting_UpdateMessage1")));

    ASSERT_TRUE(gui->openModalDialog());
    EXPECT_FALSE(gui->openWriteWarningDialog(true, true)) << "refused while the flag is held";
    EXPECT_EQ(runner.dialogs.size(), 2u);
    EXPECT_TRUE(gui->isModalDialogShowing()) << "the refusal leaves the holder's flag alone";
    gui->closeModalDialog();

    vxtest::RecordingListener listener;
    // The listener is a local, so it has to be removed before the test ends. Only non-fatal checks
    // stand between adding and removing it, so a failed one cannot skip the removal.
    CTBXSingleton<MessageEngine>::sm_pInstance->addListener(&listener);
    runner.tickDontConfirm = true;
    runner.dialogAnswer = 1;
    EXPECT_TRUE(gui->openWriteWarningDialog(true, true));
    // The preference change is announced through the message queue, so the count is read only
    // after pumping.
    vxtest::pumpPostedMessages();
    EXPECT_FALSE(CTBXSingleton<PreferencesData>::sm_pInstance->m_warningBeforeWriting);
    EXPECT_EQ(listener.count(MessagePreferencesChanged), 1);
    CTBXSingleton<MessageEngine>::sm_pInstance->removeListener(&listener);
}

TEST_F(GuiControllerTest, AnExceptionInsideABracketLeavesItClear)
{
    // Set once for all three calls below. Each must release the flag while the exception unwinds;
    // otherwise the next call would be refused instead of throwing.
    runner.throwNext = true;
    EXPECT_THROW(gui->openWriteWarningDialog(true, true), std::runtime_error);
    EXPECT_FALSE(gui->isModalDialogShowing());
    EXPECT_THROW(showMessageBox("Error_UsbTimeout", juce::AlertWindow::WarningIcon, false),
                 std::runtime_error);
    EXPECT_FALSE(gui->isModalDialogShowing());
    EXPECT_THROW(showYesNoCancelBox(juce::AlertWindow::QuestionIcon, "t", "m"), std::runtime_error);
    EXPECT_FALSE(gui->isModalDialogShowing());
    EXPECT_TRUE(host->receiveQuitRequest());
}

TEST_F(GuiControllerTest, WindowsOpenOnceAndCloseByMessageUnlessModal)
{
    gui->showPreferencesDialog();
    gui->showBankMemoryManageWindow();
    auto* preferences = gui->getPreferencesWindow();
    auto* bankMemory = gui->getBankMemoryWindow();
    ASSERT_NE(preferences, nullptr);
    ASSERT_NE(bankMemory, nullptr);
    EXPECT_EQ(preferences->getName(), getLocalizedString("Preferences_DialogTitle"));
    gui->showPreferencesDialog();
    EXPECT_EQ(gui->getPreferencesWindow(), preferences) << "a second show brings the open one forward";

    ASSERT_TRUE(gui->openModalDialog());
    preferences->closeButtonPressed();
    bankMemory->closeButtonPressed();
    // Pumping gives a wrongly accepted close the chance to take effect. Without it the checks
    // could pass merely because the message was still waiting.
    vxtest::pumpPostedMessages();
    EXPECT_TRUE(gui->isPreferencesDialogShowing()) << "close buttons do nothing while modal";
    EXPECT_TRUE(gui->isBankMemoryManageWindowShowing());
    gui->closeModalDialog();

    preferences->closeButtonPressed();
    vxtest::pumpPostedMessages();
    EXPECT_FALSE(gui->isPreferencesDialogShowing());
    bankMemory->closeButtonPressed();
    vxtest::pumpPostedMessages();
    EXPECT_FALSE(gui->isBankMemoryManageWindowShowing());
}

TEST_F(GuiControllerTest, TheEndOfASessionBringsItsWindowForward)
{
    ASSERT_TRUE(gui->createMainWindow());
    gui->showPreferencesDialog();
    gui->showBankMemoryManageWindow();
    auto* main = gui->getMainWindow();
    auto* preferences = gui->getPreferencesWindow();
    auto* bankMemory = gui->getBankMemoryWindow();
    // Waits until all three windows are on the desktop before listening, so that their opening
    // does not disturb the counts.
    vxtest::pumpUntil(
        [&] { return main->isOnDesktop() && preferences->isOnDesktop() && bankMemory->isOnDesktop(); });

    FrontCounter counter;
    for (auto* window : std::initializer_list<juce::Component*>{main, preferences, bankMemory})
        window->addComponentListener(&counter);

    gui->showUsbSessionDialog("Receiving global settings", GuiController::preferencesWindowSession);
    ASSERT_TRUE(gui->isUsbSessionDialogShowing());
    // Called directly, not through the message loop: the loop would also
    // deliver the X server's own focus changes, which bring windows forward
    // of their own accord.
    counter.counts.clear();
    gui->hideUsbSessionDialog();
    EXPECT_FALSE(gui->isModalDialogShowing());
    EXPECT_EQ(counter.counts[preferences], 1);
    EXPECT_EQ(counter.counts[main], 0);
    EXPECT_EQ(counter.counts[bankMemory], 0);
    auto& desktop = juce::Desktop::getInstance();
    // The desktop lists its windows from back to front, so the last index is the topmost one.
    EXPECT_EQ(desktop.getComponent(desktop.getNumComponents() - 1), preferences)
        << "the preferences window is on top";

    gui->showUsbSessionDialog("Receiving global settings", GuiController::preferencesWindowSession);
    // Detached while the window still exists, since the pointer must not be used once the dialog
    // has been hidden.
    preferences->removeComponentListener(&counter);
    gui->hidePreferencesDialog();
    counter.counts.clear();
    gui->hideUsbSessionDialog();
    EXPECT_FALSE(gui->isModalDialogShowing());
    EXPECT_EQ(counter.counts[main], 0) << "nothing comes forward when the window was closed";
    EXPECT_EQ(counter.counts[bankMemory], 0);

    // A main window session raises the main window once, taking its count from 0 to 1. The second
    // hide finds no dialog and leaves the count at 1.
    gui->showUsbSessionDialog("Writing a bank", GuiController::mainWindowSession);
    counter.counts.clear();
    gui->hideUsbSessionDialog();
    EXPECT_EQ(counter.counts[main], 1);
    gui->hideUsbSessionDialog();
    EXPECT_EQ(counter.counts[main], 1) << "without a dialog nothing happens";

    // These windows outlive the counter, which is a local, so they must let go of it here.
    main->removeComponentListener(&counter);
    bankMemory->removeComponentListener(&counter);
}

TEST_F(GuiControllerTest, TheWriteWarningTextsFitTheirBoxes)
{
    for (bool isWrite : {true, false})
    {
        WriteWarningComponent warning(true, isWrite);
        // Sized before measuring, so that any layout done on resizing is in place when the label
        // widths are read.
        warning.setSize(WriteWarningComponent::kWidth, WriteWarningComponent::kHeight);
        for (auto* child : warning.getChildren())
        {
            if (auto* label = dynamic_cast<juce::Label*>(child))
            {
                EXPECT_LE(label->getFont().getStringWidthFloat(label->getText()), label->getWidth())
                    << label->getText();
            }
        }
        // The toggle is a button, not a Label, so the loop above passes it over and its text is
        // measured separately, with 24 added to the text width.
        const auto toggleText = warning.getDontConfirmToggle().getButtonText();
        EXPECT_LE(juce::Font(15.0f).getStringWidthFloat(toggleText) + 24.0f,
                  warning.getDontConfirmToggle().getWidth());

        // A picture to look at, in the build tree.
        const juce::File folder(VXGBX_SCREENSHOT_DIR);
        if (folder.createDirectory())
        {
            juce::Image shot(juce::Image::RGB, warning.getWidth(), warning.getHeight(), true);
            juce::Graphics g(shot);
            // The image has no alpha channel, so the background is painted first, in the same
            // white that the dialog uses.
            g.fillAll(juce::Colours::white);
            warning.paintEntireComponent(g, true);
            const auto file = folder.getChildFile(isWrite ? "write-warning.png" : "update-warning.png");
            // FileOutputStream appends to an existing file, so a picture from an earlier run has
            // to go first.
            file.deleteFile();
            juce::FileOutputStream out(file);
            juce::PNGImageFormat().writeImageToStream(shot, out);
        }
    }
}

TEST_F(GuiControllerTest, TheRealWriteWarningDialogAnswersWithItsButtons)
{
    JuceModalRunner juceRunner;
    // Replaces the scripted runner for this scope, so the dialog really opens and waits for a
    // button.
    const ScopedModalRunner install(&juceRunner);

    for (const int answer : {1, 0})
    {
        bool pressed = false;
        // openWriteWarningDialog blocks until the dialog is answered, so the press has to come
        // from a timer firing inside its message loop. If the dialog is not up yet, the function
        // schedules itself again 20 ms later.
        std::function<void()> press = [&]
        {
            for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
                if (auto* dialog =
                        dynamic_cast<juce::DialogWindow*>(juce::Desktop::getInstance().getComponent(i)))
                    if (auto* warning = dynamic_cast<WriteWarningComponent*>(dialog->getContentComponent()))
                    {
                        EXPECT_EQ(dialog->getName(), getLocalizedString("WarnBeforeTransmitting_Title"));
                        EXPECT_TRUE(gui->isModalDialogShowing());
                        pressed = true;
                        if (answer == 1)
                            warning->confirm();
                        else
                            warning->cancel();
                        // Ends the retries. The function refers to locals of this loop pass, so no
                        // further timer may be left pending once the button has been pressed.
                        return;
                    }
            juce::Timer::callAfterDelay(20, press);
        };
        juce::Timer::callAfterDelay(20, press);
        EXPECT_EQ(gui->openWriteWarningDialog(false, true), answer == 1);
        // Shows that the answer came from the button handler and not from the dialog ending some
        // other way.
        EXPECT_TRUE(pressed);
        EXPECT_FALSE(gui->isModalDialogShowing());
    }
    // Pending messages run first, so a window whose removal was deferred is gone before the
    // desktop is searched.
    vxtest::pumpPostedMessages();
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        EXPECT_EQ(dynamic_cast<juce::DialogWindow*>(juce::Desktop::getInstance().getComponent(i)), nullptr)
            << "the dialog window is gone";
}
