/*
 * Drives real JUCE dialogs through the host and checks what they show and return: the question
 * about unsaved changes, the overwrite question and the progress dialog of a background action.
 * Each test makes its ModalDriver before the call that opens the dialog, because that call blocks
 * until the dialog closes. The driver's timer fires inside the modal loop, inspects the window and
 * clicks a button, which lets the blocked call return. What the lambdas recorded is checked after
 * that. In the progress tests the action polls an atomic flag on its own thread while the message
 * thread runs the dialog.
 */
#include <atomic>
#include <functional>
#include <gtest/gtest.h>

#include "app/Application.h"
#include "common/Base/ThreadRunningAction.h"
#include "common/Core/FileManager.h"
#include "common/Core/GuiController.h"
#include "common/Core/Host.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/DataCenter.h"
#include "common/GUI/Dialogs/JuceModalRunner.h"
#include "common/GUI/Dialogs/ThreadRunningDialog.h"

namespace
{
/** Every descendant of the component, depth first. */
void collect(juce::Component& component, std::vector<juce::Component*>& out)
{
    for (auto* child : component.getChildren())
    {
        // The child goes in before its own descendants, so a search through the list meets outer
        // components first.
        out.push_back(child);
        collect(*child, out);
    }
}

// Returns the first text button in depth-first order whose text matches exactly, or nullptr if
// there is none. Callers pass localized strings, so a match does not depend on the language in
// use.
juce::TextButton* findButton(juce::Component& root, const juce::String& text)
{
    std::vector<juce::Component*> all;
    collect(root, all);
    for (auto* c : all)
        if (auto* button = dynamic_cast<juce::TextButton*>(c);
            button != nullptr && button->getButtonText() == text)
            return button;
    return nullptr;
}

// Gathers the texts of labels and of buttons of any kind in one list, in tree order. Empty and
// repeated texts stay in, so use it for "contains" checks rather than for counting.
juce::StringArray textsOf(juce::Component& root)
{
    std::vector<juce::Component*> all;
    collect(root, all);
    juce::StringArray texts;
    for (auto* c : all)
    {
        if (auto* label = dynamic_cast<juce::Label*>(c))
            texts.add(label->getText());
        if (auto* button = dynamic_cast<juce::Button*>(c))
            texts.add(button->getButtonText());
    }
    return texts;
}

/** A picture of the window to look at, in the build tree. */
juce::File snapshot(juce::Component& window, const juce::String& name)
{
    const juce::File folder(VXGBX_SCREENSHOT_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile(name + ".png");
    // FileOutputStream appends to a file that exists, so a picture left by an earlier run has to
    // go first.
    file.deleteFile();
    const auto image = window.createComponentSnapshot(window.getLocalBounds());
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
    return file;
}

/** Waits (on the message thread, from inside the modal loop) for the modal
    window and hands it to the step once ready() says so. */
class ModalDriver : private juce::Timer
{
public:
    ModalDriver(std::function<bool(juce::Component&)> ready, std::function<void(juce::Component&)> step)
        : m_ready(std::move(ready)), m_step(std::move(step))
    {
        // Polls every 20 ms. The callbacks need a running message loop, which here is the one of
        // the modal dialog, so the driver must exist before the dialog opens.
        startTimer(20);
    }
    // Stops the timer before the two functions are destroyed, also when no window ever became
    // ready.
    ~ModalDriver() override { stopTimer(); }
    bool done = false;

private:
    void timerCallback() override
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        // Until a modal component is on screen and accepted by m_ready, the tick does nothing and
        // the next one tries again.
        if (modal == nullptr || !modal->isShowing() || !m_ready(*modal))
            return;
        // The timer stops before the step runs, so the step happens once even if it pumps messages
        // itself. A driver thus handles one window; a second dialog needs another driver.
        stopTimer();
        done = true;
        m_step(*modal);
    }
    std::function<bool(juce::Component&)> m_ready;
    std::function<void(juce::Component&)> m_step;
};

/** Waits for cancel with a status and a progress to show. */
class WaitingAction : public ThreadRunningAction
{
public:
    WaitingAction() : ThreadRunningAction("Waiting") {}
    // The thread must have ended before m_cancelled goes away, so the join belongs in this
    // destructor and not in the base class, which is destroyed later.
    ~WaitingAction() override { cancelAndJoin(); }
    void perform() override
    {
        setCurrentStatusText(getLocalizedString("ThreadRunningSampleImporter_Loading"));
        // Shown by the dialog as "40%", the text the test looks for.
        setProgress(0.4);
        while (!m_cancelled)
            juce::Thread::sleep(2);
        setCurrentStatusText(getLocalizedString("ThreadRunningSampleImporter_Canceled"));
        finished();
    }
    void cancel() override { m_cancelled = true; }
    bool isSupportCancel() override { return true; }

private:
    // Set by cancel() and polled by perform() on the action's thread, hence atomic.
    std::atomic<bool> m_cancelled{false};
};

/** Runs until released, then finishes, with or without an error; it cannot
    be cancelled. */
class HeldAction : public ThreadRunningAction
{
public:
    explicit HeldAction(bool fail) : ThreadRunningAction("Held"), m_fail(fail) {}
    ~HeldAction() override { cancelAndJoin(); }
    void perform() override
    {
        setCurrentStatusText("held");
        // Nothing but released ends this loop, since cancel() is empty. A test has to set it
        // before the action can be joined.
        while (!released)
            juce::Thread::sleep(2);
        setCurrentStatusText("done");
        // Full progress is reported before the outcome, so "100%" appears in the error case as
        // well.
        setProgress(1.0);
        if (m_fail)
            errorHappened();
        else
            finished();
    }
    void cancel() override {}
    bool isSupportCancel() override { return false; }
    std::atomic<bool> released{false};

private:
    const bool m_fail;
};

class FileDialogs : public testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here skips the test body, while TearDown still runs.
        ASSERT_TRUE(Application::startHost());
        host = CTBXSingleton<Host>::sm_pInstance;
    }
    void TearDown() override { Application::stopHost(); }

    // Declared before install, which is given its address: members are destroyed in reverse order,
    // so the runner outlives its installation. Both exist before SetUp starts the host and last
    // until after TearDown stops it.
    JuceModalRunner juceRunner;
    ScopedModalRunner install{&juceRunner};
    Host* host = nullptr;
};
} // namespace

TEST_F(FileDialogs, TheDiscardQuestionShowsItsTextsAndCancelStays)
{
    // Marks the bank data as changed, so that the quit request has something to ask about.
    host->getDataCenter()->setModified(true);
    juce::StringArray texts;
    ModalDriver driver([](juce::Component&) { return true; },
                       [&](juce::Component& window)
                       {
                           // Copied while the window exists, because the texts are compared after
                           // it has closed.
                           texts = textsOf(window);
                           EXPECT_EQ(window.getName(), getLocalizedString("FileDiscardCheck_Title"));
                           EXPECT_TRUE(snapshot(window, "discard-question").existsAsFile());
                           auto* cancel = findButton(window, getLocalizedString("Button_Cancel"));
                           ASSERT_NE(cancel, nullptr);
                           // triggerClick posts the click instead of running it at once, so the
                           // step returns to the modal loop before the dialog reacts.
                           cancel->triggerClick();
                       });
    // Blocks while the question is open. Cancel makes it return false, and the data must still
    // count as modified.
    EXPECT_FALSE(host->receiveQuitRequest());
    EXPECT_TRUE(driver.done);
    for (const auto* key : {"Button_Yes", "Button_No", "Button_Cancel"})
        EXPECT_TRUE(texts.contains(getLocalizedString(key))) << key;
    EXPECT_FALSE(host->getGuiController()->isModalDialogShowing());
    EXPECT_TRUE(host->getDataCenter()->isModified());
}

TEST_F(FileDialogs, TheOverwriteQuestionNamesTheFileAndOverwriteConfirms)
{
    ModalDriver driver([](juce::Component&) { return true; },
                       [&](juce::Component& window)
                       {
                           EXPECT_EQ(window.getName(), getLocalizedString("ConfirmOverwrite_Title"));
                           EXPECT_TRUE(snapshot(window, "overwrite-question").existsAsFile());
                           auto* overwrite =
                               findButton(window, getLocalizedString("ConfirmOverwrite_ButtonOverwrite"));
                           ASSERT_NE(overwrite, nullptr);
                           ASSERT_NE(findButton(window, getLocalizedString("Button_Cancel")), nullptr);
                           overwrite->triggerClick();
                       });
    EXPECT_TRUE(host->getFileManager()->confirmFileOverwrite("Live Set.vxgbx_bank"));
    EXPECT_TRUE(driver.done);
}

TEST_F(FileDialogs, TheProgressDialogFollowsTheActionAndCancelEndsIt)
{
    WaitingAction action;
    const auto loading = getLocalizedString("ThreadRunningSampleImporter_Loading");
    // The status comes from the action's thread, so the window can be up before the text is. The
    // step waits until the loading text is visible.
    ModalDriver driver([&](juce::Component& window) { return textsOf(window).contains(loading); },
                       [&](juce::Component& window)
                       {
                           EXPECT_EQ(window.getName(), getLocalizedString("Command_Name_Sample_Import"));
                           EXPECT_TRUE(textsOf(window).contains("40%"));
                           EXPECT_TRUE(snapshot(window, "progress-dialog").existsAsFile());
                           auto* cancel = findButton(window, getLocalizedString("Button_Cancel"));
                           ASSERT_NE(cancel, nullptr);
                           EXPECT_TRUE(cancel->isEnabled());
                           cancel->triggerClick();
                       });
    ThreadRunningDialog dialog(&action, getLocalizedString("Command_Name_Sample_Import"), false, nullptr);
    // Cancel sets m_cancelled, perform() leaves its loop and calls finished(), and the dialog
    // returns true without an OK click.
    EXPECT_TRUE(dialog.execute()) << "a cancelled action ends without error, and the dialog closes itself";
    EXPECT_TRUE(driver.done);
    EXPECT_FALSE(action.isThreadRunning());
    EXPECT_FALSE(host->getGuiController()->isModalDialogShowing());

    // Refused while another modal dialog is open.
    ASSERT_TRUE(host->getGuiController()->openModalDialog());
    // The controller already counts one dialog as open, so execute() must return false. No driver
    // is needed, as no window is expected.
    WaitingAction second;
    EXPECT_FALSE(ThreadRunningDialog(&second, "x", false, nullptr).execute());
    host->getGuiController()->closeModalDialog();
}

TEST_F(FileDialogs, AnErrorOrKeepOpenWaitsForOkAndAnActionThatCannotCancelHasNoCancel)
{
    // One run of the dialog. An action that fails gives false even with keepOpen off; one that
    // succeeds with keepOpen on gives true. Both must wait for OK.
    struct Case
    {
        const char* name;
        bool fail;
        bool keepOpen;
        bool result;
    };
    for (const auto& c : {Case{"error", true, false, false}, Case{"keep open", false, true, true}})
    {
        SCOPED_TRACE(c.name);
        HeldAction action(c.fail);
        const auto ok = getLocalizedString("Button_Ok");
        bool sawDisabledCancel = false;
        bool pressedOk = false;
        // This ready function works in two phases. While the action is held, it looks for the
        // Cancel button and the "held" status, notes whether Cancel is disabled, releases the
        // action and still returns false. Later ticks wait for an enabled OK button and "100%",
        // and only then does the step run.
        ModalDriver driver(
            [&](juce::Component& window)
            {
                if (!action.released)
                {
                    if (auto* cancel = findButton(window, getLocalizedString("Button_Cancel"));
                        cancel != nullptr && textsOf(window).contains("held"))
                    {
                        sawDisabledCancel = !cancel->isEnabled();
                        action.released = true;
                    }
                    return false;
                }
                auto* button = findButton(window, ok);
                return button != nullptr && button->isEnabled() && textsOf(window).contains("100%");
            },
            [&](juce::Component& window)
            {
                if (c.fail)
                    snapshot(window, "progress-dialog-error");
                pressedOk = true;
                // No null check is needed: the ready function found this button in the same timer
                // callback.
                findButton(window, ok)->triggerClick();
            });
        ThreadRunningDialog dialog(&action, "Progress", c.keepOpen, nullptr);
        EXPECT_EQ(dialog.execute(), c.result);
        EXPECT_TRUE(sawDisabledCancel);
        EXPECT_TRUE(pressedOk) << "the dialog stayed open until OK";
    }
}
