/*
 * Tests the editor's modal dialogs by running them through their real modal loops. A call that
 * opens a dialog blocks the test body, so a timer-based helper must be created before the call:
 * ModalScript works the components directly, while KeyPresser sends keys through the X server.
 * Each helper finds the currently modal window on its ticks, acts on it and leaves a flag that the
 * test checks once the call has returned. DrivenAction stands on the other side of the progress
 * dialog and takes its orders from the test through atomics. The fixture starts the host before
 * each test and stops it afterwards, and keeps the modal runner installed in between.
 */
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "app/Application.h"
#include "common/Base/MessageEngine.h"
#include "common/Base/ThreadRunningAction.h"
#include "common/Core/FileManager.h"
#include "common/Core/GuiController.h"
#include "common/Core/Host.h"
#include "common/Core/PreferencesData.h"
#include "common/Core/Utilities.h"
#include "common/GUI/Controls/EditorPalette.h"
#include "common/GUI/Dialogs/FileChooserBox.h"
#include "common/GUI/Dialogs/FrameworkChooserRoute.h"
#include "common/GUI/Dialogs/JuceModalRunner.h"
#include "common/GUI/Dialogs/MessageDisplay.h"
#include "common/GUI/Dialogs/MultipleFileSelectorComponent.h"
#include "common/GUI/Dialogs/ProgressBarComponent.h"
#include "common/GUI/Dialogs/ThreadRunningDialog.h"
#include "common/GUI/Dialogs/ThreadRunningDialogComponent.h"
#include "common/GUI/Dialogs/WriteWarningComponent.h"
#include "common/GUI/Main/BrowserComponent.h"
#include "common/GUI/Model/ReceiveBankSelectionState.h"
#include "platform/linux/x11/QueuedEventWaker.h"
#include "tests/Core/MessageTestSupport.h"
#include "tests/support/ComponentSnapshot.h"
#include "tests/support/HiddenDesktopChoosers.h"

namespace
{
// The choosers under test are the framework's own.
auto* const hiddenChoosers =
    testing::AddGlobalTestEnvironment(new vxtest::HiddenDesktopChoosers({"xdotool"}));

/** An action whose progress and end the test sets; Cancel ends it without an error. */
class DrivenAction : public ThreadRunningAction
{
public:
    DrivenAction() : ThreadRunningAction("Driven") {}
    // The thread is ended here and not left to the base class: perform() uses the atomics declared
    // below, and they are already destroyed when a base destructor runs.
    ~DrivenAction() override { cancelAndJoin(); }

    // Polls about every 2 ms until the end is requested. exchange() takes the pending value and
    // leaves -1.0 in one operation, so a step is reported once: after step(0.5) one pass reports
    // 0.5 and the next finds -1.0 and reports nothing. Two steps between two polls leave only the
    // later one.
    void perform() override
    {
        setCurrentStatusText("driven");
        while (!m_end.load())
        {
            if (const double p = m_pending.exchange(-1.0); p >= 0.0)
                setProgress(p);
            juce::Thread::sleep(2);
        }
        // A step may arrive together with the end while the loop sleeps; the loop then exits
        // without another poll. This last look keeps that value, for instance the 1.0 of step(1.0)
        // followed at once by end(false).
        if (const double p = m_pending.exchange(-1.0); p >= 0.0)
            setProgress(p);
        if (m_fail.load())
            errorHappened();
        else
            finished();
    }
    // Leaves m_fail as it is, so perform() goes on to finished() and the dialog's execute()
    // returns true. The counter lets a test tell a cancel from an end that it requested itself.
    void cancel() override
    {
        ++cancelCalls;
        m_end = true;
    }
    bool isSupportCancel() override { return true; }

    // Replaces a value not yet taken. A negative progress would be read as "nothing pending" and
    // never reported.
    void step(double progress) { m_pending = progress; }
    void end(bool fail)
    {
        // The failure flag must be stored before the end flag: the worker reads m_fail only after
        // it has seen m_end. The other way round it could leave the loop in between and report
        // success for a failure.
        m_fail = fail;
        m_end = true;
    }
    std::atomic<int> cancelCalls{0};

private:
    // -1.0 means that nothing is pending; 0.0 cannot serve, since it is a progress value that may
    // be reported.
    std::atomic<double> m_pending{-1.0};
    std::atomic<bool> m_end{false};
    std::atomic<bool> m_fail{false};
};

/** Steps a test through a modal window from inside its modal loop: each step
    runs once its condition holds for the currently modal window. */
class ModalScript : private juce::Timer
{
public:
    using Condition = std::function<bool(juce::Component&)>;
    using Action = std::function<void(juce::Component&)>;

    // Appends a step and starts the timer again, which also revives a script that had stopped
    // after its last step. Queue the steps before the call that opens the dialog, as that call
    // does not return until the dialog has ended.
    void then(Condition condition, Action action)
    {
        m_steps.push_back({std::move(condition), std::move(action)});
        startTimer(10);
    }
    // Also true for a script without steps. Checked after the dialog has closed, it shows that no
    // step was left waiting for its condition.
    bool done() const { return m_next == m_steps.size(); }
    ~ModalScript() override { stopTimer(); }

private:
    // Runs at most one step per tick, so the dialog's message loop gets to handle what a step did
    // before the next condition is asked. done() comes first in the test below because it keeps
    // m_next inside the vector.
    void timerCallback() override
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        if (done() || modal == nullptr || !modal->isShowing() || !m_steps[m_next].first(*modal))
            return;
        // Copied out and counted before it runs: if the action runs a message loop of its own, a
        // tick in there goes on to the next step instead of repeating this one, and a step added
        // meanwhile cannot move the function being run.
        auto action = m_steps[m_next++].second;
        action(*modal);
        if (done())
            stopTimer();
    }

    std::vector<std::pair<Condition, Action>> m_steps;
    size_t m_next = 0;
};

// Searches depth first, the root itself included, and returns the first match or null. With
// several components of the type, the order of the children decides which one is found.
template <class T>
T* find(juce::Component& root)
{
    if (auto* self = dynamic_cast<T*>(&root))
        return self;
    for (auto* child : root.getChildren())
        if (auto* found = find<T>(*child))
            return found;
    return nullptr;
}

// Asks the bar for the text of its present value, so a test compares what the user would read and
// not the raw number.
juce::String barText(ProgressBarComponent& bar)
{
    return bar.getTextFromValue(bar.getValue());
}

// Builds a single left click whose press position equals its current position, so it carries no
// drag distance. Tests hand it straight to a component's handlers; it does not pass through the X
// server or the desktop's own mouse handling.
juce::MouseEvent mouseAt(juce::Component& component, juce::Point<float> where)
{
    return {juce::Desktop::getInstance().getMainMouseSource(),
            where,
            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
            1.0f,
            0.0f,
            0.0f,
            0.0f,
            0.0f,
            &component,
            &component,
            juce::Time::getCurrentTime(),
            where,
            juce::Time::getCurrentTime(),
            1,
            false};
}

/** Presses real keys through the X server (xdotool) on the modal window once
    it is up, ready and holds the keyboard focus (the server's and the
    framework's, which follows when the server's focus event is handled), as
    a user at the keyboard would. A window that never gets there fails the test after a generous
    wait and is ended with -1. */
class KeyPresser : private juce::Timer
{
public:
    using Ready = std::function<bool(juce::Component&)>;
    using Look = std::function<void(juce::Component&)>;

    // The timer runs from construction, and so does the 60-second limit. Create the presser just
    // before the blocking call that opens its window. The ready function adds a condition to the
    // focus test, and the look function sees the window just before the first key is sent.
    explicit KeyPresser(juce::StringArray keys, Ready ready = {}, Look look = {})
        : m_keys(std::move(keys)), m_ready(std::move(ready)), m_look(std::move(look)),
          m_giveUp(juce::Time::getMillisecondCounter() + 60000)
    {
        startTimer(10);
    }
    ~KeyPresser() override { stopTimer(); }
    // Tells the test that the keys were sent, and switches the timer callback from waiting for the
    // window to watching it close. It stays false when the window never became ready.
    bool pressed = false;

private:
    // Works in two phases. Until the keys are sent, each tick checks whether the window is ready;
    // after that, each tick checks whether the same window is still modal, and ends it once the
    // second time limit has passed.
    void timerCallback() override
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        if (pressed)
        {
            // A window that the keys should have ended but that stays is
            // ended here, so that the test fails instead of waiting for ever.
            if (modal == nullptr || modal != m_pressedWindow.getComponent())
                stopTimer();
            else if (juce::Time::getMillisecondCounter() > m_giveUp)
            {
                stopTimer();
                ADD_FAILURE() << "the keys did not end the window";
                modal->exitModalState(-1);
            }
            return;
        }
        // Without a modal window there is nothing to end, so the time limit is not looked at here;
        // it counts only for a window that is open but not ready.
        if (modal == nullptr)
            return;
        auto* peer = modal->getPeer();
        // The ready function is asked last, so it may rely on a window that is showing and has the
        // keyboard focus.
        const bool up = modal->isShowing() && peer != nullptr && peer->isFocused() &&
                        modal->hasKeyboardFocus(true) && (m_ready == nullptr || m_ready(*modal));
        if (!up)
        {
            if (juce::Time::getMillisecondCounter() > m_giveUp)
            {
                stopTimer();
                ADD_FAILURE() << "the window never came up with the keyboard focus";
                modal->exitModalState(-1);
            }
            return;
        }
        // Stopped before the window is looked at and the keys are sent: pressed is still false
        // during that time, and a tick arriving then would send the keys a second time.
        stopTimer();
        if (m_look != nullptr)
            m_look(*modal);
        // One xdotool call per key, in the order of the list. The entries are X key names, such as
        // "Return", "Escape" or "m".
        for (const auto& key : m_keys)
            EXPECT_TRUE(vxtest::runXdotool({"key", key})) << key;
        pressed = true;
        // With an empty key list, the look function is what ends the window, so there is nothing
        // to watch. The same holds when the window has already left its modal state while the keys
        // were sent.
        if (m_keys.isEmpty() || !modal->isCurrentlyModal())
            return;
        // From here a fresh 30 seconds apply to the closing alone. The pointer is a SafePointer
        // because the window may be deleted between two ticks; it then becomes null, no longer
        // equals the modal component, and the timer stops.
        m_pressedWindow = modal;
        m_giveUp = juce::Time::getMillisecondCounter() + 30000;
        startTimer(10);
    }

    juce::StringArray m_keys;
    Ready m_ready;
    Look m_look;
    juce::uint32 m_giveUp;
    juce::Component::SafePointer<juce::Component> m_pressedWindow;
};

// Gives each test a running host, a runner for modal windows and a recording of the engine's
// messages. The pointers to the host, its controller and the preferences are borrowed and usable
// only between SetUp and TearDown.
class ModalDialogs : public testing::Test, protected vxtest::MessageRecording
{
protected:
    void SetUp() override
    {
        // Has to come first, as everything below is reached through the singletons of the running
        // host. A failure here is fatal, so the test body is not run.
        ASSERT_TRUE(Application::startHost());
        host = CTBXSingleton<Host>::sm_pInstance;
        gui = host->getGuiController();
        preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
        CTBXSingleton<MessageEngine>::sm_pInstance->addListener(&messages);
        // As in the editor: events that a round trip to the server has read
        // (the key presser asks for the focus) wake the message loop.
        waker = std::make_unique<QueuedEventWaker>();
    }
    void TearDown() override
    {
        // The order matters: messages still queued are delivered while the host exists and the
        // recorder is registered, then the recorder is removed, and only then does the host stop.
        waker.reset();
        vxtest::pumpPostedMessages();
        CTBXSingleton<MessageEngine>::sm_pInstance->removeListener(&messages);
        Application::stopHost();
    }

    /** Shows the browser over the folder and clicks its browse button, as a
        user opens the folder chooser; returns the browser's folder once the
        chooser has closed. */
    juce::File openBrowsersFolderChooser(const juce::File& folder)
    {
        // The route is in force from here to remove() below, which encloses both the creation of
        // the browser and the click that opens the chooser.
        FrameworkChooserRoute::install();
        BrowserComponent browser;
        auto& component = browser.getFolderChooser();
        // Set without a notification, so that the starting folder does not look to the browser
        // like a choice made by the user.
        component.setCurrentFile(folder, false, juce::dontSendNotification);
        vxtest::SnapshotWindow window(browser, BrowserComponent::kWidth, 300);
        auto* button = find<juce::Button>(component);
        EXPECT_TRUE(vxtest::pumpUntil([&] { return button != nullptr && button->isShowing(); }));
        // The chooser runs inside the click; a timer sees it from within.
        struct Watcher : juce::Timer
        {
            bool seen = false;
            void timerCallback() override
            {
                seen = seen || juce::Component::getCurrentlyModalComponent() != nullptr;
            }
        } watcher;
        // Must be started before the click, since the test body gets no chance to look while the
        // chooser is open.
        watcher.startTimer(5);
        // xdotool moves the real pointer, so it needs screen coordinates. With --sync it waits
        // until the pointer has moved, and the click cannot land at the old position.
        const auto centre = button->getScreenBounds().getCentre();
        EXPECT_TRUE(vxtest::runXdotool(
            {"mousemove", "--sync", juce::String(centre.x), juce::String(centre.y), "click", "1"}));
        // Both halves are needed: before the chooser opens there is no modal component either, so
        // without the seen flag the wait could end too early.
        EXPECT_TRUE(vxtest::pumpUntil(
            [&] { return watcher.seen && juce::Component::getCurrentlyModalComponent() == nullptr; }));
        FrameworkChooserRoute::remove();
        // After a cancelled chooser this is still the folder passed in; callers compare the two to
        // learn whether another one was chosen.
        return component.getCurrentFile();
    }

    // The runner is declared before the object that installs it. Members are destroyed in reverse
    // order, so the installation ends while the runner it points to is still alive.
    JuceModalRunner juceRunner;
    ScopedModalRunner install{&juceRunner};
    Host* host = nullptr;
    GuiController* gui = nullptr;
    PreferencesData* preferences = nullptr;
    // Held by pointer so that its life can be shorter than the fixture's: made after the host has
    // started and dropped before it stops.
    std::unique_ptr<QueuedEventWaker> waker;
};
} // namespace

TEST(ProgressBar, ShowsWholePercentAndIgnoresTheMouse)
{
    ProgressBarComponent bar("ProgressBar");
    bar.setRange(0.0, 1.0, 0.01);
    bar.setSliderStyle(juce::Slider::LinearBar);
    bar.setSize(360, 24);
    // One third is 33.33 per cent and must read "33%", without decimals; the other rows cover both
    // ends and the middle.
    const std::pair<double, const char*> rows[] = {
        {0.0, "0%"}, {1.0 / 3.0, "33%"}, {0.5, "50%"}, {1.0, "100%"}};
    for (const auto& [value, text] : rows)
        EXPECT_EQ(bar.getTextFromValue(value), text) << value;

    // The bar is 360 wide, so a press at x = 340 would move an ordinary bar slider to about 0.94.
    // A value still at exactly 0.5 after press, drag, double click and wheel shows that none of
    // them had an effect.
    bar.setValue(0.5, juce::dontSendNotification);
    const auto event = mouseAt(bar, {340.0f, 12.0f});
    bar.mouseDown(event);
    bar.mouseDrag(event);
    bar.mouseUp(event);
    bar.mouseDoubleClick(event);
    bar.mouseWheelMove(event, juce::MouseWheelDetails{0.0f, 1.0f, false, false, false});
    EXPECT_EQ(bar.getValue(), 0.5);
}

// Takes one dialog through 0, 33 and 50 per cent and cancels it, then runs a second one to its
// regular end. Each script step requests a progress value, and the next waits until the bar has
// it, so the worker thread and the message thread need no fixed delays.
TEST_F(ModalDialogs, TheProgressDialogFollowsItsActionAndCancelAsksTheAction)
{
    DrivenAction action;
    ModalScript script;
    ProgressBarComponent* bar = nullptr;
    // Makes a condition that holds once the bar has the given value. The bar is captured by
    // reference because the pointer is still null when the steps are queued; the first step fills
    // it in from inside the dialog.
    const auto showing = [&](double value)
    {
        return [&bar, value](juce::Component&)
        { return bar != nullptr && std::abs(bar->getValue() - value) < 1e-9; };
    };
    script.then([](juce::Component& window) { return find<ThreadRunningDialogComponent>(window) != nullptr; },
                [&](juce::Component& window)
                {
                    auto* content = find<ThreadRunningDialogComponent>(window);
                    bar = &content->getProgressBar();
                    EXPECT_EQ(barText(*bar), "0%");
                    EXPECT_EQ(window.getName(), "Import");
                    EXPECT_TRUE(gui->isModalDialogShowing());
                    action.step(1.0 / 3.0);
                });
    // The action reported 1/3, but the step waits for 0.33. The two differ by about 0.0033, far
    // more than the tolerance of 1e-9, so the script goes on only if the bar rounds its value to
    // whole per cents.
    script.then(showing(0.33),
                [&](juce::Component&)
                {
                    EXPECT_EQ(barText(*bar), "33%");
                    action.step(0.5);
                });
    script.then(showing(0.5),
                [&](juce::Component& window)
                {
                    EXPECT_EQ(barText(*bar), "50%");
                    const auto event = mouseAt(*bar, {5.0f, 5.0f});
                    bar->mouseDown(event);
                    bar->mouseDrag(event);
                    bar->mouseUp(event);
                    EXPECT_EQ(barText(*bar), "50%") << "the mouse changes nothing";

                    auto* frame = dynamic_cast<juce::DocumentWindow*>(&window);
                    ASSERT_NE(frame, nullptr);
                    frame->userTriedToCloseWindow();
                    EXPECT_TRUE(window.isCurrentlyModal()) << "a window-manager close does nothing";

                    const auto image = vxtest::renderComponent(window);
                    vxtest::saveSnapshot(image, "progress-dialog-running");
                    auto* content = find<ThreadRunningDialogComponent>(window);
                    EXPECT_EQ(content->getWidth(), 400);
                    EXPECT_EQ(content->getHeight(), 160);
                    // The label's bounds are relative to the content, while the image shows the
                    // whole window, so the content's position has to be added.
                    const auto offset = content->getPosition();
                    EXPECT_GT(vxtest::countInk(image, content->getStatusLabel().getBounds() + offset,
                                               juce::Colours::white),
                              20);
                    // triggerClick() only posts the click, so this step returns first and the
                    // dialog handles the button afterwards from its own message loop.
                    content->getButton().triggerClick();
                });
    ThreadRunningDialog dialog(&action, "Import", false, nullptr);
    EXPECT_TRUE(dialog.execute()) << "the cancelled action ended without an error";
    EXPECT_TRUE(script.done());
    EXPECT_EQ(action.cancelCalls.load(), 1);
    EXPECT_FALSE(action.isThreadRunning());
    EXPECT_FALSE(gui->isModalDialogShowing());

    // Kept open at the end, it shows 100% and waits for OK.
    DrivenAction second;
    ModalScript okScript;
    // The old pointer belongs to the first dialog. The first step below sets it again, and the
    // second step's condition uses it without a null check, relying on the steps running in order.
    bar = nullptr;
    okScript.then([](juce::Component& window)
                  { return find<ThreadRunningDialogComponent>(window) != nullptr; },
                  [&](juce::Component& window)
                  {
                      bar = &find<ThreadRunningDialogComponent>(window)->getProgressBar();
                      // The progress is set before the end, so that perform() finds the 1.0 even
                      // if it sees the end flag on its next look.
                      second.step(1.0);
                      second.end(false);
                  });
    okScript.then(
        [&](juce::Component& window)
        {
            auto& button = find<ThreadRunningDialogComponent>(window)->getButton();
            return button.getButtonText() == getLocalizedString("Button_Ok") && bar->getValue() == 1.0;
        },
        [&](juce::Component& window)
        {
            EXPECT_EQ(barText(*bar), "100%");
            find<ThreadRunningDialogComponent>(window)->getButton().triggerClick();
        });
    EXPECT_TRUE(ThreadRunningDialog(&second, "Import", true, nullptr).execute());
    EXPECT_TRUE(okScript.done());
    // The button was OK when it was clicked, so the click must not have reached cancel().
    EXPECT_EQ(second.cancelCalls.load(), 0);
}

TEST_F(ModalDialogs, TheWriteWarningAnswersAndSetsThePreferenceOnlyOnOkWithTheToggle)
{
    // Only an offered, ticked toggle confirmed with OK turns the warning off and sends one
    // message. The fifth row ticks the toggle while it is hidden and presses OK: the dialog still
    // answers true, but the preference stays on.
    const struct
    {
        bool offered;
        bool toggle;
        bool ok;
        bool warningAfter;
        int messages;
    } cases[] = {{true, false, true, true, 0}, {true, true, true, false, 1}, {true, false, false, true, 0},
                 {true, true, false, true, 0}, {false, true, true, true, 0}, {false, false, false, true, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.offered ? "offered" : "hidden") + (c.toggle ? ", ticked" : "") +
                     (c.ok ? ", OK" : ", Cancel"));
        // An earlier row may have turned the preference off and left messages in the recording, so
        // both are reset for each row.
        preferences->m_warningBeforeWriting = true;
        takeMessages();
        ModalScript script;
        script.then([](juce::Component& window) { return find<WriteWarningComponent>(window) != nullptr; },
                    [&](juce::Component& window)
                    {
                        auto* warning = find<WriteWarningComponent>(window);
                        EXPECT_EQ(warning->getDontConfirmToggle().isVisible(), c.offered);
                        warning->getDontConfirmToggle().setToggleState(c.toggle, juce::sendNotification);
                        (c.ok ? warning->getOkButton() : warning->getCancelButton()).triggerClick();
                    });
        EXPECT_EQ(gui->openWriteWarningDialog(c.offered, true), c.ok);
        EXPECT_TRUE(script.done());
        EXPECT_EQ(preferences->m_warningBeforeWriting, c.warningAfter);
        const auto ids = takeMessages();
        // Counts this one kind of message and ignores others that the dialog may cause.
        EXPECT_EQ(std::count(ids.begin(), ids.end(), MessagePreferencesChanged), c.messages);
        EXPECT_FALSE(gui->isModalDialogShowing());
    }
}

TEST_F(ModalDialogs, TheWriteWarningsWordingsAndItsTitleBarClose)
{
    // The window fits the content's own size (a window manager's frame aside).
    EXPECT_EQ(WriteWarningComponent(true, true).getBounds(), juce::Rectangle<int>(0, 0, 455, 110));
    // Both wordings differ in their first line only; the second line and the title are the same
    // for a write and an update.
    for (const bool isWrite : {true, false})
    {
        ModalScript script;
        script.then([](juce::Component& window) { return find<WriteWarningComponent>(window) != nullptr; },
                    [&](juce::Component& window)
                    {
                        auto* warning = find<WriteWarningComponent>(window);
                        EXPECT_EQ(window.getName(), getLocalizedString("WarnBeforeTransmitting_Title"));
                        // Under the native title bar the window is the content's own
                        // size: the content is not stretched into an empty strip
                        // under its buttons.
                        EXPECT_EQ(window.getLocalBounds(), juce::Rectangle<int>(0, 0, 455, 110));
                        const auto first =
                            getLocalizedString(isWrite ? "WarnBeforeTransmitting_WriteMessage1"
                                                       : "WarnBeforeTransmitting_UpdateMessage1");
                        EXPECT_EQ(warning->getMessageText(),
                                  first + "\n" + getLocalizedString("WarnBeforeTransmitting_Message2"));
                        const auto image = vxtest::renderComponent(*warning);
                        vxtest::saveSnapshot(image, isWrite ? "write-warning-write" : "write-warning-update");
                        for (const auto& area :
                             {juce::Rectangle<int>(16, 16, 424, 16), juce::Rectangle<int>(16, 40, 424, 16),
                              juce::Rectangle<int>(368, 72, 72, 24)})
                            EXPECT_GT(vxtest::countInk(image, area, juce::Colours::white), 20);
                        dynamic_cast<juce::DocumentWindow&>(window).closeButtonPressed();
                    });
        EXPECT_FALSE(gui->openWriteWarningDialog(true, isWrite)) << "the title-bar close is Cancel";
        EXPECT_TRUE(script.done());
    }
}

TEST_F(ModalDialogs, TheFileNameDialogLooksAndEscapeChangesNothing)
{
    auto* state = host->getReceiveBankSelectionState();
    // Selected indexes count from zero and file names from one: the lowest selected index, 2,
    // gives the "Kit_3" expected below.
    state->setSelected(2, true);
    state->setSelected(4, true);
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("banks");
    state->setTargetFolder(folder);
    state->setFileNamePrefix("Kit");
    EXPECT_EQ(MultipleFileSelectorComponent().getBounds(), juce::Rectangle<int>(0, 0, 450, 173));
    ModalScript script;
    script.then([](juce::Component& window)
                { return find<MultipleFileSelectorComponent>(window) != nullptr; },
                [&](juce::Component& window)
                {
                    auto* selector = find<MultipleFileSelectorComponent>(window);
                    EXPECT_EQ(selector->getFileNameLabel().getText(), "Kit_3.vxgbx_bank");
                    // Edits only the text field. The checks after the dialog expect the state to
                    // hold "Kit" still, which shows that Escape throws the typed prefix away.
                    selector->getPrefixEditor().setText("Drums", false);
                    const auto image = vxtest::renderComponent(*selector);
                    vxtest::saveSnapshot(image, "file-name-dialog");
                    for (const auto& area :
                         {juce::Rectangle<int>(16, 16, 150, 16), juce::Rectangle<int>(16, 40, 384, 24),
                          juce::Rectangle<int>(184, 88, 248, 24), juce::Rectangle<int>(281, 136, 71, 24)})
                        EXPECT_GT(vxtest::countInk(image, area, juce::Colours::white), 20);
                    // The key goes directly to the window, without the X server or the focus; true
                    // means that the window handled it.
                    EXPECT_TRUE(window.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
                });
    EXPECT_FALSE(host->getFileManager()->showMultipleReceiveBankSelector());
    EXPECT_TRUE(script.done());
    EXPECT_EQ(state->getTargetFolder(), folder);
    EXPECT_EQ(state->getFileNamePrefix(), "Kit");
    EXPECT_FALSE(gui->isModalDialogShowing());
}

TEST_F(ModalDialogs, EveryBoxAnswersReturnAndEscapeFromTheKeyboard)
{
    // A key that must end nothing is followed by one that ends the box: the
    // box's answer then tells which key ended it.
    auto* state = host->getReceiveBankSelectionState();
    state->setSelected(1, true);
    const auto folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("keys", "");
    ASSERT_TRUE(folder.createDirectory().wasOk());
    state->setTargetFolder(folder);
    state->setFileNamePrefix("Kit");
    // Returns a function that opens the box, so the table can hold each box unopened until its row
    // runs. The answers in the table are 1 for OK and 0 for Cancel.
    const auto message = [this](bool withCancel)
    {
        return [this, withCancel] {
            return MessageDisplay::show("Error_FileTargetFileNotExist", juce::AlertWindow::WarningIcon,
                                        withCancel);
        };
    };
    const auto question = [this]
    {
        // The button texts stand in the order yes, no, cancel. The table expects 1 for the first
        // and 0 for the last.
        ModalBox box;
        box.buttons = ModalBox::Buttons::yesNoCancel;
        box.title = "Save Changes?";
        box.message = "Save the bank before closing it?";
        box.buttonTexts.addArray({"Yes", "No", "Cancel"});
        return juceRunner.runBox(box);
    };
    const auto writeWarning = [this] { return gui->openWriteWarningDialog(true, true) ? 1 : 0; };
    // The editor's own chooser, its name field holding the keyboard.
    const auto chooser = [this, &folder]
    {
        // Written on each opening so that the chooser has a real file to open. An answer of 1
        // needs exactly this file back; a cancelled chooser gives a different one and so 0.
        folder.getChildFile("Kit_2.vxgbx_bank").replaceWithText("bank");
        ModalChooser open;
        open.title = "Open";
        open.folder = folder;
        open.fileName = "Kit_2.vxgbx_bank";
        return juceRunner.runChooser(open) == folder.getChildFile("Kit_2.vxgbx_bank") ? 1 : 0;
    };
    // The browser's folder chooser: the answer tells whether it chose a folder.
    const auto folderChooser = [this, &folder]
    { return openBrowsersFolderChooser(folder) != folder ? 1 : 0; };
    const auto fileNames = [this]
    { return host->getFileManager()->showMultipleReceiveBankSelector() ? 1 : 0; };
    // Wrapping each opener in a std::function returning int lets boxes of quite different kinds
    // share one loop, where 1 stands for accepted and 0 for dismissed.
    const struct
    {
        const char* box;
        std::function<int()> open;
        juce::StringArray keys;
        int answer;
    } cases[] = {
        {"message with OK", message(false), {"Return"}, 1},
        {"message with OK: Escape ends nothing", message(false), {"Escape", "Return"}, 1},
        {"message with OK and Cancel", message(true), {"Return"}, 1},
        {"message with OK and Cancel", message(true), {"Escape"}, 0},
        {"question with Yes, No and Cancel", question, {"Return"}, 1},
        {"question with Yes, No and Cancel", question, {"Escape"}, 0},
        {"write warning", writeWarning, {"Return"}, 1},
        {"write warning: Escape ends nothing", writeWarning, {"Escape", "Return"}, 1},
        {"file-name dialog", fileNames, {"Return"}, 1},
        {"file-name dialog", fileNames, {"Escape"}, 0},
        {"editor's chooser", chooser, {"Return"}, 1},
        {"editor's chooser", chooser, {"Escape"}, 0},
        {"browser's folder chooser", folderChooser, {"Escape"}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.box) + ": " + c.keys.joinIntoString(", "));
        // One presser for each row, made before open() blocks, so that every box gets its own time
        // limit and its own pressed flag.
        KeyPresser keys(c.keys);
        EXPECT_EQ(c.open(), c.answer);
        EXPECT_TRUE(keys.pressed);
        EXPECT_FALSE(gui->isModalDialogShowing());
    }
    folder.deleteRecursively();
}

TEST_F(ModalDialogs, TheProgressDialogsButtonAnswersItsKey)
{
    // Running, the button is Cancel and Escape presses it.
    DrivenAction running;
    KeyPresser escape({"Escape"});
    EXPECT_TRUE(ThreadRunningDialog(&running, "Import", false, nullptr).execute());
    EXPECT_TRUE(escape.pressed);
    EXPECT_EQ(running.cancelCalls.load(), 1);

    // Ended by an error, it waits with OK, which Return presses.
    DrivenAction failing;
    // The end is set before the thread starts, so perform() skips its loop and reports the error
    // straight away.
    failing.end(true);
    // The dialog starts with Cancel on its button, so the presser has to wait for the OK text; a
    // Return sent earlier would not test the finished state.
    const auto showsOk = [](juce::Component& window)
    {
        auto* content = find<ThreadRunningDialogComponent>(window);
        return content != nullptr && content->getButton().getButtonText() == getLocalizedString("Button_Ok");
    };
    KeyPresser enter({"Return"}, showsOk);
    // The third argument is false, as for the cancelled action above, yet the dialog stays open:
    // an error makes it wait for the user, and execute() then returns false.
    EXPECT_FALSE(ThreadRunningDialog(&failing, "Import Audio File", false, nullptr).execute());
    EXPECT_TRUE(enter.pressed);
    EXPECT_EQ(failing.cancelCalls.load(), 0);
}

TEST_F(ModalDialogs, TheMessageBoxIsDrawnInTheEditorsDarkStyleWithoutAnIcon)
{
    KeyPresser keys({"Return"}, {},
                    [](juce::Component& window)
                    {
                        const auto image = vxtest::renderComponent(window);
                        vxtest::saveSnapshot(image, "message-box-dark");
                        // Charcoal in the left margin where the framework drew its icon,
                        // and the message's light words.
                        const auto charcoal = [](juce::Colour c)
                        { return c.getBrightness() < 0.3f && std::abs(c.getRed() - c.getBlue()) < 16; };
                        // A strip 60 wide over the upper half of the window, 2 pixels in from its
                        // edge. The count must equal the whole area, so a single pixel of an icon
                        // fails the test.
                        const juce::Rectangle<int> margin(2, 2, 60, window.getHeight() / 2);
                        EXPECT_EQ(vxtest::countPixels(image, margin, charcoal),
                                  margin.getWidth() * margin.getHeight());
                        EXPECT_GT(vxtest::countInk(image, window.getLocalBounds().reduced(4),
                                                   editorpalette::kCharcoal, 60),
                                  200);
                    });
    // Asks for the question icon on purpose: the box must be drawn without one even then.
    EXPECT_EQ(MessageDisplay::show("Error_FileTargetFileNotExist", juce::AlertWindow::QuestionIcon, true), 1);
    EXPECT_TRUE(keys.pressed);
}

TEST_F(ModalDialogs, TheBrowsersFolderChooserIsTheEditorsChooser)
{
    const auto folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("folders", "");
    // Creates the missing parent together with "drums", so the chooser opens on a folder that
    // exists and has a subfolder.
    ASSERT_TRUE(folder.getChildFile("drums").createDirectory().wasOk());
    const auto isEditorsChooser = [](juce::Component& window)
    { return dynamic_cast<FileChooserBox*>(&window) != nullptr; };
    // With a chooser of any other class the ready condition never holds: no Escape is sent,
    // pressed stays false, and the check after the call reports it.
    KeyPresser escape(
        {"Escape"}, isEditorsChooser,
        [](juce::Component& window)
        {
            const auto image = vxtest::renderComponent(window);
            vxtest::saveSnapshot(image, "folder-chooser-dark");
            EXPECT_EQ(window.getName(), "Choose a new directory");
            EXPECT_GT(vxtest::countColour(image, window.getLocalBounds(), editorpalette::kField), 10000)
                << "the dark fields";
        });
    EXPECT_EQ(openBrowsersFolderChooser(folder), folder);
    EXPECT_TRUE(escape.pressed) << "no chooser of the editor's";
    EXPECT_FALSE(gui->isModalDialogShowing());
    folder.deleteRecursively();
}

TEST_F(ModalDialogs, TheEditorsChooserFocusesItsNameFieldAndProposesTheName)
{
    // Takes a name not yet in use, so the test works in a folder of its own and can delete it
    // whole at the end.
    const auto folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("chooser", "");
    ASSERT_TRUE(folder.createDirectory().wasOk());
    ModalChooser chooser;
    chooser.kind = ModalChooser::Kind::save;
    chooser.title = getLocalizedString("Command_Name_Bank_Save");
    chooser.folder = folder;
    chooser.filter = "*.vxgbx_bank";
    chooser.fileName = "KIT 7.vxgbx_bank";

    // Once the window has the keyboard, the name field holds it: a box that
    // never gives it the focus fails after the presser's wait. The box is then
    // ended as its Save button ends it.
    const auto nameFieldFocused = [](juce::Component& window)
    {
        auto* box = dynamic_cast<FileChooserBox*>(&window);
        return box != nullptr && box->getNameField() != nullptr &&
               box->getNameField()->hasKeyboardFocus(false);
    };
    juce::String proposed;
    // No keys are given, so the look function does all the work. It may cast to a reference
    // because the ready condition has already checked the class, and it copies the proposed text
    // before it ends the box.
    KeyPresser up(
        {}, nameFieldFocused,
        [&](juce::Component& window)
        {
            auto& box = dynamic_cast<FileChooserBox&>(window);
            proposed = box.getNameField()->getText();
            const auto image = vxtest::renderComponent(window);
            vxtest::saveSnapshot(image, "file-chooser-dark");
            EXPECT_GT(vxtest::countColour(image, window.getLocalBounds(), editorpalette::kField), 10000)
                << "the dark fields";
            window.exitModalState(1);
        });
    EXPECT_EQ(juceRunner.runChooser(chooser), folder.getChildFile("KIT 7.vxgbx_bank"));
    EXPECT_TRUE(up.pressed);
    EXPECT_EQ(proposed, "KIT 7.vxgbx_bank");

    // The proposed name stands selected in the focused field: typed keys
    // replace it, and Return takes the typed name.
    KeyPresser typed({"m", "i", "n", "e", "Return"}, nameFieldFocused);
    // The same chooser settings are used again. Were the proposed name not selected, the typed
    // letters would be inserted into it and the result would not be "mine"; the expected name also
    // shows that no extension is added.
    EXPECT_EQ(juceRunner.runChooser(chooser), folder.getChildFile("mine"));
    EXPECT_TRUE(typed.pressed);
    folder.deleteRecursively();
}
