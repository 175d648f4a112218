/*
 * Runs small ThreadRunningAction subclasses on worker threads and checks what the message thread
 * can observe of them. One action sets a run of updates and ends normally or with an error, the
 * other loops until it is cancelled. A change listener copies the action's state at each change
 * message, and the tests pump messages until that copy or an atomic flag shows the point they wait
 * for.
 */
#include <atomic>
#include <gtest/gtest.h>

#include "common/Base/ThreadRunningAction.h"
#include "tests/Core/MessageTestSupport.h"

namespace
{
/** Sets a run of status texts and progress values, then finishes. */
class CountingAction : public ThreadRunningAction
{
public:
    explicit CountingAction(int steps) : ThreadRunningAction("Counting"), m_steps(steps) {}
    // The join belongs in this destructor, because perform() reads m_steps and failAtEnd and must
    // not outlive them.
    ~CountingAction() override { cancelAndJoin(); }

    void perform() override
    {
        for (int i = 1; i <= m_steps; ++i)
        {
            setCurrentStatusText("step " + juce::String(i));
            // The last step divides m_steps by itself, 500 / 500 in the test, so the final
            // progress is exactly 1.0 and needs no tolerance.
            setProgress(static_cast<double>(i) / m_steps);
        }
        if (failAtEnd)
            errorHappened();
        else
            finished();
    }
    void cancel() override {}
    bool isSupportCancel() override { return false; }

    bool failAtEnd = false;

private:
    const int m_steps;
};

/** Works until it is cancelled, then returns normally. */
class WaitingAction : public ThreadRunningAction
{
public:
    WaitingAction() : ThreadRunningAction("Waiting") {}
    ~WaitingAction() override { cancelAndJoin(); }

    void perform() override
    {
        started = true;
        while (!m_cancelled)
            juce::Thread::sleep(1);
        returnedNormally = true;
        finished();
    }
    void cancel() override { m_cancelled = true; }
    bool isSupportCancel() override { return true; }

    std::atomic<bool> started{false};
    std::atomic<bool> returnedNormally{false};

private:
    std::atomic<bool> m_cancelled{false};
};

/** Reads the action on the message thread at every change message. */
struct Reader : juce::ChangeListener
{
    explicit Reader(ThreadRunningAction& a) : action(a) { action.addChangeListener(this); }
    ~Reader() override { action.removeChangeListener(this); }
    void changeListenerCallback(juce::ChangeBroadcaster*) override
    {
        // Once false the flag stays false, so a single callback on another thread fails the test
        // even when later ones are right.
        onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
        lastStatus = action.getCurrentStatusText();
        lastProgress = action.getProgress();
        sawFinished = action.isFinished();
        sawError = action.isErrorHappened();
    }
    ThreadRunningAction& action;
    bool onMessageThread = true;
    juce::String lastStatus;
    double lastProgress = -1.0;
    bool sawFinished = false;
    bool sawError = false;
};
} // namespace

TEST(ThreadRunningAction, ANewActionHasNothingToReport)
{
    CountingAction action(1);
    EXPECT_EQ(action.getProgress(), 0.0);
    EXPECT_TRUE(action.getCurrentStatusText().isEmpty());
    EXPECT_FALSE(action.isFinished());
    EXPECT_FALSE(action.isErrorHappened());
    EXPECT_EQ(action.getThreadName(), "Counting");
}

TEST(ThreadRunningAction, TheMessageThreadReadsTheLastUpdateAndAnErrorAlsoFinishes)
{
    for (const bool fail : {false, true})
    {
        SCOPED_TRACE(fail ? "error" : "finished");
        CountingAction action(500);
        // Set before start(), since the worker reads this plain bool without a lock.
        action.failAtEnd = fail;
        Reader reader(action);
        action.start();
        ASSERT_TRUE(vxtest::pumpUntil([&] { return reader.sawFinished; }));
        action.waitForThreadToExit(-1);
        // Messages may still be waiting after the worker's exit, so they are delivered before the
        // reader's last values are compared.
        vxtest::pumpPostedMessages();
        EXPECT_TRUE(reader.onMessageThread);
        EXPECT_EQ(reader.lastStatus, "step 500");
        EXPECT_EQ(reader.lastProgress, 1.0);
        EXPECT_TRUE(action.isFinished());
        EXPECT_EQ(action.isErrorHappened(), fail);
        EXPECT_EQ(reader.sawError, fail);
    }
}

TEST(ThreadRunningAction, CancelJoinsTheWorkerWithoutKillingIt)
{
    WaitingAction action;
    action.start();
    // Waiting for the flag puts the worker inside perform(), so the cancel meets a running loop
    // and not a thread yet to begin.
    ASSERT_TRUE(vxtest::pumpUntil([&] { return action.started.load(); }));
    action.cancelAndJoin();
    EXPECT_FALSE(action.isThreadRunning());
    EXPECT_TRUE(action.returnedNormally) << "the worker ran to its own end";
    EXPECT_TRUE(action.isFinished());
}
