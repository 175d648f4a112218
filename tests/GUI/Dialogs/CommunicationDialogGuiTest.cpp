/*
 * Runs the communication dialog over a simulated instrument, through the controller and the real
 * session manager, and checks what it shows while a job runs and after it succeeds, fails, is
 * cancelled or loses its device. Jobs work on their own thread, so a test sets latency or a fault
 * first, starts the job, then pumps the message loop until a condition holds, and reads the dialog
 * after that. The same button cancels a running job and later acknowledges its end. The fixture's
 * teardown waits for the job before it closes a dialog that is still up and resets the instrument.
 */
#include <gtest/gtest.h>

#include "common/Base/Exception.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/SampleData.h"
#include "common/GUI/Dialogs/UsbSessionDialog.h"
#include "common/GUI/Dialogs/UsbSessionDialogComponent.h"
#include "common/UsbSession/BankReceive.h"
#include "common/UsbSession/SampleWrite.h"
#include "common/UsbSession/SysExCommand.h"
#include "common/UsbSession/UsbSession.h"
#include "common/UsbSession/UsbSessionManager.h"
#include "platform/simulated/SimulatedInstrument.h"
#include "tests/Commands/InstrumentCommandFixture.h"
#include "tests/support/ComponentSnapshot.h"

namespace
{
using Rule = SimulatedInstrument::FaultRule;

/** Counts the resizes of a component. */
struct ResizeCounter : juce::ComponentListener
{
    void componentMovedOrResized(juce::Component&, bool, bool wasResized) override
    {
        // JUCE reports moves and resizes through this one callback; moves are left out of the
        // count.
        if (wasResized)
            ++count;
    }
    int count = 0;
};

/** Counts its ticks on the message thread. */
struct TickCounter : juce::Timer
{
    // JUCE delivers the ticks through the message loop, so a count above zero proves that the loop
    // kept running while a job was being waited for.
    TickCounter() { startTimer(10); }
    ~TickCounter() override { stopTimer(); }
    void timerCallback() override { ++ticks; }
    int ticks = 0;
};

/** A job that says nothing and runs until it is cancelled. */
class QuietJob : public UsbSession
{
public:
    // -1 waits without a time limit. The thread runs this class's process(), so it has to be out
    // of it before the object is taken apart.
    ~QuietJob() override { waitForThreadToExit(-1); }

protected:
    bool process() override
    {
        // Polls every 2 ms and has no other way out, so a test that starts this job must cancel
        // it; otherwise the wait in TearDown finds it still running.
        while (!shouldCancel())
            juce::Thread::sleep(2);
        return false;
    }
};

/** Cancels a session as it starts, before any of its steps. */
struct CancelAtStart : UsbSessionListener
{
    void sessionAboutToStart(UsbSession* session) override { session->cancel(); }
};

/** A job that fails at once with a key and a detail key. */
class FailingJob : public UsbSession
{
public:
    FailingJob(juce::String key, juce::String detailKey)
        : m_key(std::move(key)), m_detailKey(std::move(detailKey))
    {
    }
    // process() reads both keys on the job's thread, so the wait must come before the members are
    // destroyed.
    ~FailingJob() override { waitForThreadToExit(-1); }

protected:
    // The exception carries both keys out of the job; the dialog's message line and detail box are
    // then checked against them.
    bool process() override { throw Exception(m_key, m_detailKey); }

private:
    const juce::String m_key;
    const juce::String m_detailKey;
};

/** The communication dialog over the simulated instrument through the real
    session manager and jobs. */
class CommunicationDialog : public vxtest::InstrumentCommandFixture
{
protected:
    void TearDown() override
    {
        // The job comes first: while it runs it still reports to the dialog and talks to the
        // instrument, both of which are changed below.
        vxtest::pumpUntil([&] { return !manager->isSessionRunning(); });
        if (auto* dialog = controller->getUsbSessionDialog())
        {
            // A failed or cancelled job leaves its dialog up, and a test that stopped at an ASSERT
            // may do so too. The posted messages are pumped so that the closing is carried through
            // before the fixture goes.
            dialog->getContent().closeDialog();
            vxtest::pumpPostedMessages();
        }
        // Fault rules and latency are set back while the instrument is still there, before the
        // base fixture takes its turn.
        instrument->clearFaults();
        instrument->setReplyLatencyMs(0);
        InstrumentCommandFixture::TearDown();
    }

    /** Starts receiving the current bank behind the dialog. */
    UsbSessionDialogComponent& startBankReceive()
    {
        EXPECT_TRUE(invoke(27));
        auto* dialog = controller->getUsbSessionDialog();
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this method
        // returns a reference.
        EXPECT_NE(dialog, nullptr);
        return dialog->getContent();
    }

    /** A picture of the dialog's window, checked for its size and for text in
        the message line. */
    void photograph(const juce::String& name, int height)
    {
        auto* dialog = controller->getUsbSessionDialog();
        ASSERT_NE(dialog, nullptr);
        auto& content = dialog->getContent();
        EXPECT_EQ(content.getWidth(), UsbSessionDialogComponent::kWidth);
        EXPECT_EQ(content.getHeight(), height);
        EXPECT_EQ(dialog->getContentComponent()->getHeight(), height) << "the window follows its content";
        const auto image = vxtest::renderComponent(*dialog);
        vxtest::saveSnapshot(image, name);
        // The label and button bounds are relative to the content, but the picture shows the whole
        // window. Adding the content's position turns them into picture coordinates.
        const auto offset = content.getPosition();
        // The label is missing after a cancelled job and empty before the first status, so its ink
        // is checked only when there is text to draw. The button below is checked in either case.
        if (auto* label = content.getMessageLabel(); label != nullptr && label->getText().isNotEmpty())
        {
            EXPECT_GT(vxtest::countInk(image, label->getBounds() + offset, juce::Colours::white), 20);
        }
        EXPECT_GT(vxtest::countInk(image, content.getButton().getBounds() + offset, juce::Colours::white),
                  20);
    }
};
} // namespace

TEST_F(CommunicationDialog, ABankReceiveClosesTheDialogByItself)
{
    // 20 ms per reply keep the receive going long enough to photograph the running dialog. Once
    // the picture is taken the latency drops to 0 and the rest runs at full speed.
    instrument->setReplyLatencyMs(20);
    auto& content = startBankReceive();
    EXPECT_EQ(content.getButton().getButtonText(), getLocalizedString("Button_Cancel"));
    ASSERT_TRUE(vxtest::pumpUntil([&] { return content.getMessageLabel()->getText().isNotEmpty(); }));
    photograph("communication-dialog-running", UsbSessionDialogComponent::kMessageHeight);
    instrument->setReplyLatencyMs(0);
    // Nothing is clicked here: a successful job has to take the dialog and its modal state away
    // without help.
    ASSERT_TRUE(vxtest::pumpUntil([&] { return !controller->isUsbSessionDialogShowing(); }));
    EXPECT_FALSE(controller->isModalDialogShowing());
    EXPECT_TRUE(contains(takeMessages(), MessageUsbSessionDialogClosed));
    EXPECT_TRUE(instrument->getWireLog().getViolations().isEmpty());
}

TEST_F(CommunicationDialog, AFailureShowsItsMessageAndADetailOnlyWhenTheKeyHasOne)
{
    const struct
    {
        // The two cases differ in whether a detail text exists for the key. That decides both
        // whether the detail box appears and which of the two heights the window takes.
        const char* name;
        Rule rule;
        const char* key;
        bool detail;
        int height;
    } cases[] = {
        {"stray reply", Rule::onHost(Rule::strayFirst, SysExCommand::DeviceInquiryRequest),
         "Error_UsbFailedToReceiveDeviceInquiryReply", false, UsbSessionDialogComponent::kMessageHeight},
        {"no reply", Rule::onHost(Rule::drop, SysExCommand::DeviceInquiryRequest), "Error_UsbTimeout", true,
         UsbSessionDialogComponent::kDetailHeight},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Checks the text table before the dialog. For "Error_UsbTimeout" the lookup is
        // "Error_UsbTimeout_Detail1", which must exist; for the stray reply's key the same suffix
        // must find nothing.
        ASSERT_EQ(hasLocalizedString(juce::String(c.key) + "_Detail1"), c.detail);
        // The rule has to be in place before the receive starts, since it acts on the device
        // inquiry that the receive sends.
        instrument->injectFault(c.rule);
        auto& content = startBankReceive();
        ASSERT_TRUE(vxtest::pumpUntil([&] { return content.isEnded(); }));
        // Lets whatever the job's end has posted arrive, so that the label, detail box and button
        // are read in their final state.
        vxtest::pumpPostedMessages();
        ASSERT_NE(content.getMessageLabel(), nullptr);
        EXPECT_EQ(content.getMessageLabel()->getText(), getLocalizedString(c.key));
        EXPECT_EQ(content.getDetailBox() != nullptr, c.detail);
        if (auto* detail = content.getDetailBox())
        {
            EXPECT_TRUE(detail->isReadOnly());
            EXPECT_EQ(detail->getText(), getLocalizedString(juce::String(c.key) + "_Detail1"));
        }
        EXPECT_EQ(content.getButton().getButtonText(), getLocalizedString("Button_Ok"));
        EXPECT_TRUE(controller->isModalDialogShowing()) << "a failure stays open";
        photograph(c.detail ? "communication-dialog-failed-detail" : "communication-dialog-failed", c.height);
        content.getButton().triggerClick();
        ASSERT_TRUE(vxtest::pumpUntil([&] { return !controller->isUsbSessionDialogShowing(); }));
        EXPECT_FALSE(controller->isModalDialogShowing());
        // The rule is taken away so that the next case meets its own fault alone.
        instrument->clearFaults();
    }
}

TEST_F(CommunicationDialog, AFailuresDetailKeyReplacesTheDetailOfItsKey)
{
    const juce::String key = "Error_UsbTimeout";
    const juce::String detailKey = "Error_UsbPortInvalid_Detail1";
    // The key must have a detail of its own; without it, the test could not tell a replaced detail
    // from one that was merely added.
    ASSERT_TRUE(hasLocalizedString(key + "_Detail1"));
    ASSERT_TRUE(actions->startUsbSession(new FailingJob(key, detailKey), "Command_Name_ReceiveSample", true,
                                         GuiController::mainWindowSession));
    auto& content = controller->getUsbSessionDialog()->getContent();
    ASSERT_TRUE(vxtest::pumpUntil([&] { return content.isEnded(); }));
    vxtest::pumpPostedMessages();
    ASSERT_NE(content.getMessageLabel(), nullptr);
    EXPECT_EQ(content.getMessageLabel()->getText(), getLocalizedString(key));
    ASSERT_NE(content.getDetailBox(), nullptr);
    EXPECT_EQ(content.getDetailBox()->getText(), getLocalizedString(detailKey));
    EXPECT_EQ(content.getHeight(), UsbSessionDialogComponent::kDetailHeight);
    content.getButton().triggerClick();
    ASSERT_TRUE(vxtest::pumpUntil([&] { return !controller->isUsbSessionDialogShowing(); }));
}

TEST_F(CommunicationDialog, ABrokenDataWriteAndAnUnplugSayWhatBecameOfTheInstrument)
{
    // Both writes get a pointer to this sample, so it has to outlive them. Each part waits for its
    // dialog to go before the next begins.
    SampleData sample;
    sample.setSize(2, 20000, 48000.0);
    const juce::String hint = UsbSessionManager::rawDataWaitDetailKey;
    const juce::String gone = UsbSessionManager::disconnectedDetailKey;
    // Brings the instrument back to a known state between the parts. After a stalled write the
    // manager holds that the instrument may still wait for data; unplugging and plugging in again
    // must clear that, or it would leak into the next part.
    const auto replug = [&]
    {
        instrument->setUnplugged(true);
        // Waits until the manager has noticed the loss. Plugged in again at once, the gap could
        // pass unseen and the old state would remain.
        ASSERT_TRUE(vxtest::pumpUntil([&] { return !manager->isUsbPortOpen(); }));
        instrument->setUnplugged(false);
        ASSERT_TRUE(vxtest::pumpUntil([&] { return manager->isUsbPortValid(); }));
        EXPECT_FALSE(manager->mayInstrumentWaitForData());
    };

    // The write stalls inside the data: the failure says the instrument may still wait.
    instrument->injectFault(Rule::onHost(Rule::outHalt, SysExCommand::SampleDataDirect, 20000));
    ASSERT_TRUE(actions->startUsbSession(new SampleWrite(&sample, 1, SampleWrite::headerAndData),
                                         "Command_Name_TransmitSample", true,
                                         GuiController::mainWindowSession));
    // A pointer and not a reference, because each part opens a new dialog and the variable is
    // pointed at its content.
    auto* content = &controller->getUsbSessionDialog()->getContent();
    ASSERT_TRUE(vxtest::pumpUntil([&] { return content->isEnded(); }));
    vxtest::pumpPostedMessages();
    ASSERT_NE(content->getMessageLabel(), nullptr);
    EXPECT_EQ(content->getMessageLabel()->getText(), getLocalizedString("Error_UsbFailedToSendSampleData"));
    ASSERT_NE(content->getDetailBox(), nullptr);
    EXPECT_EQ(content->getDetailBox()->getText(), getLocalizedString(hint));
    photograph("communication-dialog-instrument-may-wait", UsbSessionDialogComponent::kDetailHeight);
    content->getButton().triggerClick();
    ASSERT_TRUE(vxtest::pumpUntil([&] { return !controller->isUsbSessionDialogShowing(); }));
    replug();

    // Cancelled, the single write goes on and stalls all the same: no error, but the hint.
    instrument->injectFault(Rule::onHost(Rule::outHalt, SysExCommand::SampleDataDirect, 20000));
    CancelAtStart cancelAtStart;
    auto* cancelled = new SampleWrite(&sample, 1, SampleWrite::headerAndData);
    // The listener has to be attached before the start, as it acts on the start itself. It lives
    // on the stack and stays valid until the dialog has closed below.
    cancelled->addListener(&cancelAtStart);
    ASSERT_TRUE(actions->startUsbSession(cancelled, "Command_Name_TransmitSample", true,
                                         GuiController::mainWindowSession));
    content = &controller->getUsbSessionDialog()->getContent();
    ASSERT_TRUE(vxtest::pumpUntil([&] { return content->isEnded(); }));
    vxtest::pumpPostedMessages();
    // A cancelled job brings no error key, so there is no message line. The hint stands alone, and
    // the window takes the note height instead of the detail height.
    EXPECT_EQ(content->getMessageLabel(), nullptr);
    ASSERT_NE(content->getDetailBox(), nullptr);
    EXPECT_EQ(content->getDetailBox()->getText(), getLocalizedString(hint));
    EXPECT_EQ(content->getButton().getButtonText(), getLocalizedString("Button_Ok"));
    photograph("communication-dialog-cancelled-instrument-may-wait", UsbSessionDialogComponent::kNoteHeight);
    content->getButton().triggerClick();
    ASSERT_TRUE(vxtest::pumpUntil([&] { return !controller->isUsbSessionDialogShowing(); }));
    replug();

    // Pulled out inside a sample's data: the step's own key, and the disconnection as its detail.
    instrument->injectFault(Rule::onInstrument(Rule::unplugAtByte, SysExCommand::SampleDataDirect, 64 + 60));
    // The rule pulls the plug at byte 64 + 60 = 124 of the sample data that the instrument sends,
    // so the receive is cut off in the middle of a transfer.
    content = &startBankReceive();
    ASSERT_TRUE(vxtest::pumpUntil([&] { return content->isEnded(); }));
    vxtest::pumpPostedMessages();
    ASSERT_NE(content->getMessageLabel(), nullptr);
    EXPECT_EQ(content->getMessageLabel()->getText(), getLocalizedString("Error_UsbTimeout"));
    ASSERT_NE(content->getDetailBox(), nullptr);
    // The timeout key has a detail of its own, as the tests above assert; here the disconnection
    // text must take its place.
    EXPECT_EQ(content->getDetailBox()->getText(), getLocalizedString(gone));
    photograph("communication-dialog-disconnected", UsbSessionDialogComponent::kDetailHeight);
    content->getButton().triggerClick();
    ASSERT_TRUE(vxtest::pumpUntil([&] { return !controller->isUsbSessionDialogShowing(); }));
    // The fault already did the unplugging, so replug() is not used: the test waits for the port
    // to close and then just plugs the instrument in again.
    ASSERT_TRUE(vxtest::pumpUntil([&] { return !manager->isUsbPortOpen(); }));
    instrument->setUnplugged(false);
    ASSERT_TRUE(vxtest::pumpUntil([&] { return manager->isUsbPortValid(); }));
}

TEST_F(CommunicationDialog, TheRunningDialogKeepsTheSizeItIsShownAtWhateverItsStatus)
{
    // A job without any status of its own leaves the test as the sole source of the texts handed
    // over below.
    ASSERT_TRUE(actions->startUsbSession(new QuietJob(), "Command_Name_ReceiveSample", true,
                                         GuiController::mainWindowSession));
    auto& content = controller->getUsbSessionDialog()->getContent();
    // Shown with its status line, empty until the first status comes.
    ASSERT_NE(content.getMessageLabel(), nullptr);
    EXPECT_TRUE(content.getMessageLabel()->getText().isEmpty());
    EXPECT_EQ(content.getHeight(), UsbSessionDialogComponent::kMessageHeight);
    photograph("communication-dialog-plain", UsbSessionDialogComponent::kMessageHeight);
    ResizeCounter resizes;
    // Attached after the dialog is up, so the sizing done to show it is not counted.
    content.addComponentListener(&resizes);
    // The relay's values, handed over as the manager hands them.
    for (const auto* text : {"", "first", "second", "third", "third", ""})
    {
        // The list starts and ends with an empty text and repeats "third", so neither clearing the
        // line nor setting the same text again may resize the content or remove the label.
        content.sessionStatusStringUpdated(nullptr, text);
        vxtest::pumpPostedMessages();
        ASSERT_NE(content.getMessageLabel(), nullptr);
        EXPECT_EQ(content.getMessageLabel()->getText(), text);
    }
    EXPECT_EQ(resizes.count, 0);
    // The content outlives this local counter, as the dialog is closed in TearDown, so the
    // listener must be taken off here.
    content.removeComponentListener(&resizes);
    manager->cancel();
}

TEST_F(CommunicationDialog, CancelWaitsForTheSessionsEndWithoutBlockingTheMessageThread)
{
    // 300 ms per reply make sure that a step is still waiting for its answer when Cancel is
    // pressed.
    instrument->setReplyLatencyMs(300);
    auto& content = startBankReceive();
    ASSERT_TRUE(vxtest::pumpUntil([&] { return content.getMessageLabel() != nullptr; }));
    // Discards the messages collected so far, so that the later checks for the closing message see
    // nothing older.
    takeMessages();

    content.getButton().triggerClick();
    vxtest::pumpPostedMessages();
    const auto waiting = getLocalizedString("Communication_WaitCanceling");
    ASSERT_NE(content.getMessageLabel(), nullptr);
    EXPECT_EQ(content.getMessageLabel()->getText(), waiting);
    EXPECT_FALSE(content.getButton().isEnabled());
    EXPECT_TRUE(content.isCancelling());
    EXPECT_EQ(content.getHeight(), UsbSessionDialogComponent::kMessageHeight);
    photograph("communication-dialog-cancelling", UsbSessionDialogComponent::kMessageHeight);

    // The message thread goes on while the step in progress ends by its reply.
    TickCounter timer;
    bool overwritten = false;
    ASSERT_TRUE(vxtest::pumpUntil(
        [&]
        {
            // Each pass of the pump takes a sample of the label. The end is tested first because
            // the label is gone once a cancelled job has ended, and its absence is no overwriting.
            if (!content.isEnded() && content.getMessageLabel() != nullptr &&
                content.getMessageLabel()->getText() != waiting)
                overwritten = true;
            return content.isEnded();
        }));
    vxtest::pumpPostedMessages();
    EXPECT_GT(timer.ticks, 0);
    EXPECT_FALSE(overwritten) << "relayed status texts leave the waiting text";
    EXPECT_FALSE(manager->isSessionRunning());
    EXPECT_TRUE(controller->isUsbSessionDialogShowing());
    EXPECT_TRUE(controller->isModalDialogShowing());
    EXPECT_EQ(content.getButton().getButtonText(), getLocalizedString("Button_Ok"));
    EXPECT_TRUE(content.getButton().isEnabled());
    EXPECT_EQ(content.getMessageLabel(), nullptr) << "a cancelled job ends without a key";
    EXPECT_EQ(content.getHeight(), UsbSessionDialogComponent::kPlainHeight);
    // The closing message belongs to the dialog and not to the job: it is absent here, although
    // the job is over, and appears after OK.
    EXPECT_FALSE(contains(takeMessages(), MessageUsbSessionDialogClosed));

    content.getButton().triggerClick();
    ASSERT_TRUE(vxtest::pumpUntil([&] { return !controller->isUsbSessionDialogShowing(); }));
    EXPECT_FALSE(controller->isModalDialogShowing());
    EXPECT_TRUE(contains(takeMessages(), MessageUsbSessionDialogClosed));
    EXPECT_TRUE(instrument->getWireLog().getViolations().isEmpty());
}

TEST_F(CommunicationDialog, AWindowManagerCloseDoesNothing)
{
    instrument->setReplyLatencyMs(50);
    auto& content = startBankReceive();
    // This is the call JUCE makes when the window's close button is used. The 50 ms latency set
    // above keeps the job running while it is ignored.
    controller->getUsbSessionDialog()->userTriedToCloseWindow();
    vxtest::pumpPostedMessages();
    EXPECT_TRUE(controller->isUsbSessionDialogShowing());
    EXPECT_FALSE(content.isCancelling());
    // With the latency gone the receive finishes and closes the dialog, which shows that the close
    // request did not disturb the job.
    instrument->setReplyLatencyMs(0);
    ASSERT_TRUE(vxtest::pumpUntil([&] { return !controller->isUsbSessionDialogShowing(); }));
}
