/*
 * Exercises the session manager's handling of jobs and of the USB port: starting, refusing,
 * cancelling and destroying jobs, relaying their events to the message thread, and following the
 * instrument as it is plugged and unplugged. The test acts as the message thread, so queued work
 * runs when it pumps, while a job's body runs on a thread of its own. Tests that need a job to be
 * at a certain point let it set an atomic flag or hold, wait for that by pumping, and then act.
 * Events and broadcasts are collected by the listener and recorders and compared afterwards.
 */
#include <atomic>
#include <future>

#include "common/Core/PreferencesData.h"
#include "tests/UsbSession/Bytes.h"
#include "tests/UsbSession/SessionTestSupport.h"

using namespace sessiontest;

namespace
{
// Adds no set-up of its own, so a test here begins with the port closed unless it opens it, which
// several tests depend on.
class UsbSessionManagerTest : public ManagerFixture
{
};

/** A job that throws outside the frame's own catch. */
class ThrowingJob : public UsbSession
{
protected:
    // Overrides process() itself, so the exception does not pass through the code that runs a
    // FrameJob's body.
    bool process() override { throw std::bad_alloc(); }
};

/** Waits in its step until the reply comes, without a time-out. */
bool waitForeverBody(FrameJob& job)
{
    job.beginJob();
    job.runDeviceInquiry();
    // Set after the inquiry, so that it applies to the step below. If the answer is dropped, that
    // step ends only when the job is stopped from outside.
    UsbSession::getUsbAccess()->setTimeOutMilliseconds(0);
    UsbSessionStep step;
    step.request = SysExCommand(C::RequestGlobalData);
    step.awaitedIds = {C::GlobalDataDump};
    step.receiveKey = "Error_UsbFailedToReceiveGlobalData";
    job.runStep(step);
    return true;
}

/** Counts the device change notices, heard after the manager. */
struct NoticeCounter : DeviceChangeNotifierListener
{
    NoticeCounter() { CTBXSingleton<DeviceChangeNotifier>::sm_pInstance->addListener(this); }
    ~NoticeCounter() override { CTBXSingleton<DeviceChangeNotifier>::sm_pInstance->removeListener(this); }
    void deviceChanged() override { ++count; }
    int count = 0;
};

bool exchangesContain(SimulatedInstrument& instrument, const char* text)
{
    return instrument.getWireLog().getExchanges().contains(text);
}
} // namespace

TEST_F(UsbSessionManagerTest, RunsOneJobAtATimeAndCancelsWithoutWaiting)
{
    // The job holds in its body until the test opens the gate, so it is still
    // running when the second start and the cancel come.
    std::promise<void> gate;
    // A shared future can be copied into the job, which then holds its own share of the gate.
    const auto opened = gate.get_future().share();
    std::atomic<bool> holding{false};
    auto job = std::make_unique<FrameJob>(
        [&holding, opened](FrameJob& j)
        {
            j.beginJob();
            j.runDeviceInquiry();
            holding.store(true);
            // The time limit keeps the job from holding on for good if the gate is never opened.
            opened.wait_for(std::chrono::milliseconds(hangMs));
            // By the time the gate opens the cancel has been made, so this gives false and the job
            // ends without success but also without an error key.
            return !j.shouldCancel();
        });
    auto* running = job.get();
    ASSERT_TRUE(manager->startSession(std::move(job)));
    ASSERT_TRUE(pumpUntil([&] { return holding.load(); }));

    bool secondDestroyed = false;
    // The manager owns a job as soon as it is passed in, so a refused one is destroyed inside
    // startSession. The flag is declared first because the job's destructor writes to it.
    auto second = std::make_unique<FrameJob>([](FrameJob&) { return true; });
    second->probeDestruction(&secondDestroyed);
    EXPECT_FALSE(manager->startSession(std::move(second)));
    EXPECT_TRUE(secondDestroyed);
    EXPECT_EQ(manager->getCurrentSession(), running);

    // The cancel returns while the job still holds: it never waits for the job.
    manager->cancel(69000);
    // Still 1, as the gate is shut: the cancel came back before the job could end.
    EXPECT_EQ(UsbSession::getNumProcessingSessions(), 1);
    gate.set_value();

    ASSERT_TRUE(pumpUntil([&] { return listener.ended(); }));
    EXPECT_FALSE(listener.events().back().result);
    EXPECT_EQ(running->getErrorMessageKey(), "");
    EXPECT_TRUE(processingSessionsReachZero());

    // The ended job is replaced by the next one.
    bool result = false;
    // A full transfer straight after the cancel shows that neither the cancel nor the old job
    // holds up the next one.
    EXPECT_EQ(run([](FrameJob& j) { return headerAndDataBody(j, 0); }, &result), "");
    EXPECT_TRUE(result);
}

TEST_F(UsbSessionManagerTest, OpenFailuresGiveTheirKeys)
{
    struct Case
    {
        int code;
        const char* key;
        const char* detailKey;
    };
    // Codes 1 and 3 both end in the unknown error. Codes 5, 7, 8 and 9 share one main key, and the
    // last three are told apart by their detail key.
    const Case cases[] = {{2, "Error_UsbNotInstalledVeskDriver", ""},
                          {4, "Error_UsbDeviceNotFound_Mac", ""},
                          {5, "Error_UsbFailedToOpenDevice", ""},
                          {6, "Error_UsbPortInvalid", ""},
                          {1, "Error_UnknownError", ""},
                          {3, "Error_UnknownError", ""},
                          {7, "Error_UsbFailedToOpenDevice", "Error_UsbFailedToOpenDevice_AccessDenied"},
                          {8, "Error_UsbFailedToOpenDevice", "Error_UsbFailedToOpenDevice_Busy"},
                          {9, "Error_UsbFailedToOpenDevice", "Error_UsbFailedToOpenDevice_NotAnInstrument"}};
    for (const auto& [code, key, detailKey] : cases)
    {
        instrument->injectFault(Rule::onHost(Rule::openCode, Rule::anyCommand, code));
        try
        {
            manager->openUsbPort();
            // Reached only when the open did not throw, which is a failure for each of these
            // codes.
            ADD_FAILURE() << "code " << code << " opened";
        }
        catch (const Exception& e)
        {
            EXPECT_EQ(e.getMessageKey(), key) << "code " << code;
            EXPECT_EQ(e.getDetailKey(), detailKey) << "code " << code;
        }
        // The port must be left closed after each failure, so that the next round makes a new
        // attempt to open it.
        EXPECT_FALSE(manager->isUsbPortOpen());
    }

    // With no instrument the job stays current and is not run.
    instrument->setUnplugged(true);
    auto job = std::make_unique<FrameJob>([](FrameJob&) { return true; });
    auto* notRun = job.get();
    try
    {
        // Starting opens the port first, and that throws here. Unlike a refused job, which is
        // destroyed, this one has already become the current session, so notRun can still be read
        // below.
        manager->startSession(std::move(job));
        ADD_FAILURE() << "started without an instrument";
    }
    catch (const Exception& e)
    {
        EXPECT_EQ(e.getMessageKey(), "Error_UsbDeviceNotFound_Mac");
    }
    EXPECT_EQ(manager->getCurrentSession(), notRun);
    EXPECT_FALSE(notRun->isThreadRunning());
    // Without pumping, events still in the queue would go unnoticed and the empty list would prove
    // nothing.
    pumpPending();
    EXPECT_TRUE(listener.events().empty());

    instrument->setUnplugged(false);
    // The job that never ran must not stand in the way of a new one once the instrument is back.
    EXPECT_EQ(run([](FrameJob& j) { return headerAndDataBody(j, 1); }), "");
}

TEST_F(UsbSessionManagerTest, RelaysStartProgressStatusAndEndInOrderWithTheLatestValues)
{
    FrameJob* job = nullptr;
    run(
        [&job](FrameJob& j)
        {
            // Written on the job's thread and read after run has returned, to compare it with the
            // session named in each event.
            job = &j;
            for (int i = 1; i <= 50; ++i)
            {
                j.setStatusString("item " + juce::String(i));
                j.setProgress(i / 50.0);
            }
            return true;
        });
    const auto events = listener.events();
    // Updates may be merged on their way to the message thread, so their number is not fixed. What
    // is sure is a start, an end and at least one update between them.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front().kind, 's');
    EXPECT_EQ(events.back().kind, 'e');
    EXPECT_TRUE(events.back().result);
    double lastProgress = -1.0;
    juce::String lastText;
    for (const auto& e : events)
    {
        EXPECT_TRUE(e.onMessageThread);
        EXPECT_EQ(e.session, job);
        if (e.kind == 'p')
        {
            // Equal values are allowed, smaller ones are not.
            EXPECT_GE(e.progress, lastProgress) << "the latest value, never an older one";
            lastProgress = e.progress;
        }
        if (e.kind == 't')
            lastText = e.text;
    }
    // Merging may skip values in between but must not lose the last. The exact comparison holds
    // because 50 / 50.0 is exactly 1.0.
    EXPECT_EQ(lastProgress, 1.0);
    EXPECT_EQ(lastText, "item 50");
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const auto& e) { return e.kind == 'e'; }), 1);
}

TEST_F(UsbSessionManagerTest, AnythingThrownEndsWithTheUnknownErrorAndIsRelayed)
{
    // Starts as true, so the false below must have been written by run. This exception leaves the
    // job's body; the second half throws from process() instead.
    bool result = true;
    EXPECT_EQ(run([](FrameJob&) -> bool { throw std::bad_alloc(); }, &result), "Error_UnknownError");
    EXPECT_FALSE(result);

    listener.clear();
    auto job = std::make_unique<ThrowingJob>();
    auto* raw = job.get();
    ASSERT_TRUE(manager->startSession(std::move(job)));
    ASSERT_TRUE(pumpUntil([&] { return listener.ended(); }));
    EXPECT_FALSE(listener.events().back().result);
    EXPECT_EQ(raw->getErrorMessageKey(), "Error_UnknownError");
    EXPECT_TRUE(processingSessionsReachZero());
}

TEST_F(UsbSessionManagerTest, DestroyingTheManagerMidJobEndsTheJobWithoutKillingIt)
{
    // The instrument never answers, and the job has switched its time-out off, so nothing but the
    // manager can end the wait.
    instrument->injectFault(Rule::onHost(Rule::drop, C::RequestGlobalData));
    bool destroyed = false;
    auto job = std::make_unique<FrameJob>(waitForeverBody);
    job->probeDestruction(&destroyed);
    ASSERT_TRUE(manager->startSession(std::move(job)));
    // Waits until the request is on the wire, so that the manager is destroyed while the job is in
    // the middle of its step.
    ASSERT_TRUE(pumpUntil([&] { return exchangesContain(*instrument, ">RequestGlobalData"); }));
    manager.reset();
    EXPECT_TRUE(destroyed);
}

TEST_F(UsbSessionManagerTest, ACommitQueuedWhenTheJobIsCancelledNeverRuns)
{
    std::atomic<bool> committing{false};
    std::atomic<bool> committed{false};
    // Starts as true, so that false at the end can only be the answer of the commit.
    std::atomic<bool> commitResult{true};
    ASSERT_TRUE(manager->startSession(std::make_unique<FrameJob>(
        [&](FrameJob& j)
        {
            // Set just before the commit is queued, so the reset below may come shortly before or
            // after the queueing. In both cases the commit must not run.
            committing = true;
            commitResult = j.commitOnMessageThread([&] { committed = true; });
            return commitResult.load();
        })));
    // The message thread does not run its loop, as while it waits for a job.
    while (!committing)
        std::this_thread::yield();
    manager.reset();
    // Gives a commit left in the queue its chance to run, without which the next check would pass
    // for the wrong reason.
    pumpPending();
    EXPECT_FALSE(committed);
    EXPECT_FALSE(commitResult);
}

TEST_F(UsbSessionManagerTest, ACommitRunsOnTheMessageThreadAndAPostAfterACancel)
{
    std::atomic<bool> onMessageThread{false};
    bool result = false;
    run(
        [&](FrameJob& j)
        {
            return j.commitOnMessageThread(
                [&] { onMessageThread = juce::MessageManager::existsAndIsCurrentThread(); });
        },
        &result);
    EXPECT_TRUE(result);
    EXPECT_TRUE(onMessageThread);

    std::atomic<bool> posted{false};
    ASSERT_TRUE(manager->startSession(std::make_unique<FrameJob>(
        [&](FrameJob& j)
        {
            // pause gives false once the job is cancelled, so the post below is made after the
            // cancel. Unlike a commit, it must still run.
            while (j.pause(100000))
            {
            }
            j.postToMessageThread([&] { posted = true; });
            return false;
        })));
    manager->cancel();
    listener.clear();
    ASSERT_TRUE(pumpUntil([&] { return posted.load(); }));
}

TEST_F(UsbSessionManagerTest, DeviceChangesFollowTheTransport)
{
    BroadcastRecorder recorder;
    // Delivers what is queued, then hands over the messages and empties the recorder, so each step
    // below sees those it caused itself.
    const auto changes = [&]
    {
        pumpPending();
        auto m = recorder.messages;
        recorder.messages.clear();
        return m;
    };
    using Messages = std::vector<std::pair<int, int>>;

    // Closed and absent: nothing.
    instrument->setUnplugged(true);
    // Called directly here and not through the notifier, so each combination of port and
    // instrument is tried one at a time.
    manager->deviceChanged();
    EXPECT_EQ(changes(), Messages{});
    EXPECT_FALSE(manager->isUsbPortOpen());

    // Closed and present: opened, 28 (1).
    instrument->setUnplugged(false);
    manager->deviceChanged();
    EXPECT_EQ(changes(), (Messages{{MessageDeviceChanged, 1}}));
    EXPECT_TRUE(manager->isUsbPortValid());

    // Open and valid (another device changed): nothing.
    manager->deviceChanged();
    EXPECT_EQ(changes(), Messages{});
    EXPECT_TRUE(manager->isUsbPortOpen());

    // Open and invalid: closed, 28 (0).
    instrument->setUnplugged(true);
    manager->deviceChanged();
    EXPECT_EQ(changes(), (Messages{{MessageDeviceChanged, 0}}));
    EXPECT_FALSE(manager->isUsbPortOpen());
    // Checks the transport as well, since the manager must close it and not just report the port
    // as closed.
    EXPECT_FALSE(access().isOpened());
}

TEST_F(UsbSessionManagerTest, APortAJobOpensIsShownAndNoneOpensWhileAJobRuns)
{
    restartHearingPlugging();
    BroadcastRecorder recorder;
    // Keeps the values of the device messages alone, 1 for connected and 0 for gone; other
    // broadcasts do not disturb the count.
    const auto deviceChanges = [&]
    {
        std::vector<int> changes;
        for (const auto& m : recorder.messages)
            if (m.first == MessageDeviceChanged)
                changes.push_back(m.second);
        return changes;
    };

    // The port a job opens is shown as connected.
    EXPECT_EQ(run([](FrameJob& j) { return headerAndDataBody(j, 0); }), "");
    pumpPending();
    EXPECT_EQ(deviceChanges(), std::vector<int>{1});

    // Pulled out and plugged in again while a job holds: the port stays closed
    // until the job's end has been relayed.
    auto job = std::make_unique<HeldInquiryJob>();
    auto* held = job.get();
    listener.clear();
    ASSERT_TRUE(manager->startSession(std::move(job)));
    // The instrument is pulled out once the job has sent its inquiry and is held there.
    ASSERT_TRUE(pumpUntil([&] { return held->hasAsked(); }));
    // Created at this point so that it counts from 0: the unplug makes it 1 and the replug 2.
    NoticeCounter notices;
    instrument->setUnplugged(true);
    ASSERT_TRUE(pumpUntil([&] { return deviceChanges().size() == 2; }));
    // Emptied while the instrument is away, so an inquiry found later would mean that the port was
    // opened again during the job.
    instrument->getWireLog().clear();
    instrument->setUnplugged(false);
    // The plug-in's notice reaches the manager, which leaves the port closed.
    ASSERT_TRUE(pumpUntil([&] { return notices.count == 2; }));
    EXPECT_FALSE(manager->isUsbPortOpen());
    held->release();
    ASSERT_TRUE(pumpUntil([&] { return listener.ended(); }));
    EXPECT_FALSE(listener.events().back().result);
    EXPECT_FALSE(instrument->getWireLog().getExchanges().contains("DeviceInquiryRequest"));
    // With the job's end relayed, the manager opens the port by itself, which adds the last 1 to
    // the list.
    ASSERT_TRUE(pumpUntil([&] { return manager->isUsbPortValid(); }));
    EXPECT_EQ(deviceChanges(), (std::vector<int>{1, 0, 1}));
}

TEST_F(UsbSessionManagerTest, UnpluggedMidRawReceiveTimesOutAtOnceAndAReplugWorksFirstTime)
{
    // The notifier hears the simulated instrument's plugging.
    restartHearingPlugging();
    BroadcastRecorder recorder;

    // Takes the instrument away partway through the raw sample data, when the job is in the middle
    // of a receive.
    instrument->injectFault(Rule::onInstrument(Rule::unplugAtByte, C::SampleDataDirect, 64 + 20000));
    EXPECT_EQ(run([](FrameJob& j) { return headerAndDataBody(j, 0); }), "Error_UsbTimeout");
    EXPECT_LE(instrument->getNoDeviceReads(), 2) << "the receive ends at the first read that finds no device";
    // Connected by the job, then gone.
    ASSERT_TRUE(pumpUntil([&] { return recorder.messages.size() >= 2; }));
    EXPECT_EQ(recorder.messages,
              (std::vector<std::pair<int, int>>{{MessageDeviceChanged, 1}, {MessageDeviceChanged, 0}}));
    EXPECT_FALSE(manager->isUsbPortOpen());
    EXPECT_FALSE(access().isOpened());

    recorder.messages.clear();
    instrument->setUnplugged(false);
    ASSERT_TRUE(pumpUntil([&] { return !recorder.messages.empty(); }));
    EXPECT_EQ(recorder.messages.front(), std::make_pair(static_cast<int>(MessageDeviceChanged), 1));
    std::vector<juce::uint8> pcm;
    EXPECT_EQ(run([&pcm](FrameJob& j) { return headerAndDataBody(j, 0, &pcm); }), "");
    // Compared inside EXPECT_TRUE, so a mismatch does not print the whole sample byte by byte.
    EXPECT_TRUE(pcm == usbtest::toBytes(instrument->getBank(0).samples[0].pcm));
    EXPECT_TRUE(instrument->getWireLog().getViolations().isEmpty());
}

TEST_F(UsbSessionManagerTest, ParameterChangesGoOutOnlyWhenAllowed)
{
    // The preferences must exist before the source below reads them. They are destroyed at the end
    // of the test, so no parameter change may be sent after that.
    CTBXSingleton<PreferencesData>::CreateInstance();
    auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
    manager->setParameterChangeSource([preferences] { return preferences->m_enableParameterChange; }, {});
    // Counts parameter changes sent to the instrument and leaves out other traffic, such as the
    // inquiry made when the port opens.
    const auto count = [&]
    {
        int n = 0;
        for (const auto& e : instrument->getWireLog().getEvents())
            if (e.direction == SimulatedWireLog::Direction::toDevice && e.text.startsWith("ParameterChange"))
                ++n;
        return n;
    };

    // Port closed: nothing.
    manager->sendParameterChangeMessage(1, 2, 3);
    EXPECT_EQ(count(), 0);

    manager->openUsbPort();
    // Each value is sent low 7 bits first. 0x05 becomes 05 00, 0x81 is 129 = 1 + 1 * 128 and
    // becomes 01 01, and 0x3FFF, the largest value that fits 14 bits, becomes 7F 7F.
    manager->sendParameterChangeMessage(0x05, 0x81, 0x3FFF);
    ASSERT_EQ(count(), 1);
    // Channel 0 without global settings; parameters 4-6 in two 7-bit bytes each; the flag set.
    EXPECT_EQ(firstWriteHex(instrument->getWireLog()), "14 F0 7D 30 14 7F 41 05 14 00 01 01 17 7F 7F F7");

    // The source is asked at each send, so the switch takes effect without being registered again.
    preferences->m_enableParameterChange = false;
    manager->sendParameterChangeMessage(1, 2, 3);
    EXPECT_EQ(count(), 1);
    preferences->m_enableParameterChange = true;

    std::atomic<bool> inJob{false};
    ASSERT_TRUE(manager->startSession(std::make_unique<FrameJob>(
        [&](FrameJob& j)
        {
            inJob = true;
            // Keeps the job running until the cancel below makes pause return false.
            while (j.pause(100000))
            {
            }
            return true;
        })));
    ASSERT_TRUE(pumpUntil([&] { return inJob.load(); }));
    manager->sendParameterChangeMessage(1, 2, 3);
    EXPECT_EQ(count(), 1) << "nothing during a job";
    manager->cancel();
    ASSERT_TRUE(pumpUntil([&] { return listener.ended(); }));
    manager->sendParameterChangeMessage(1, 2, 3);
    // One more than before: the changes refused while switched off and during the job were dropped
    // and not saved up for later.
    EXPECT_EQ(count(), 2);

    CTBXSingleton<PreferencesData>::DestroyInstance();
}

TEST_F(UsbSessionManagerTest, ARequiredOpenPortRefusesOnAClosedPort)
{
    bool destroyed = false;
    auto job = std::make_unique<FrameJob>([](FrameJob&) { return true; });
    job->probeDestruction(&destroyed);
    // The second argument asks for a port that is already open. The start is then refused with
    // false where other starts would open the port, and the job is destroyed without becoming the
    // current session.
    EXPECT_FALSE(manager->startSession(std::move(job), true));
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(manager->getCurrentSession(), nullptr);

    manager->openUsbPort();
    // The same call with the port open runs the job to its end as usual.
    ASSERT_TRUE(manager->startSession(std::make_unique<FrameJob>([](FrameJob&) { return true; }), true));
    ASSERT_TRUE(pumpUntil([&] { return listener.ended(); }));
    EXPECT_TRUE(listener.events().back().result);
}
