#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "common/Base/ApplicationMessage.h"
#include "common/Base/Exception.h"
#include "common/Base/MessageEngine.h"
#include "common/UsbSession/DeviceChangeNotifier.h"
#include "common/UsbSession/UsbSession.h"
#include "common/UsbSession/UsbSessionManager.h"
#include "platform/simulated/SimulatedDeviceEventSource.h"
#include "platform/simulated/SimulatedUsbAccess.h"
#include "tests/UsbSession/Bytes.h"

/** Helpers of the session tests: the simulated instrument behind a session
    manager at test timing, a recording listener, and small jobs built on the
    job frame. */
namespace sessiontest
{
using Rule = SimulatedInstrument::FaultRule;
using C = SysExCommand;

/** Short pauses and the production time-outs: a wait for a reply ends as soon
    as the reply arrives, so only a reply that never comes costs the time-out. */
inline const UsbTiming testTiming{0.02};
/** Short pauses and short time-outs, for the tests that expect the time-out. */
inline const UsbTiming timeOutTiming{0.02, 0.02};
/** A wait that must succeed; only a hang reaches it. */
constexpr int hangMs = 120000;

/** Runs the message loop until done() or maxMs have passed; done()'s last answer. */
inline bool pumpUntil(const std::function<bool()>& done, int maxMs = hangMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return done();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
    }
    return true;
}

/** True once no job counts as processing. A job thread leaves the count just
    after it posted its end, so the end may be delivered a moment before. */
inline bool processingSessionsReachZero()
{
    return pumpUntil([] { return UsbSession::getNumProcessingSessions() == 0; });
}

/** The host's first write that carried bytes, in hex; empty when it wrote nothing. */
inline std::string firstWriteHex(const SimulatedWireLog& log)
{
    for (const auto& e : log.getEvents())
        if (e.size > 0 && e.direction == SimulatedWireLog::Direction::toDevice)
            return usbtest::hex(e.getBytes());
    return {};
}

/** Delivers what is queued for the message thread now. */
inline void pumpPending()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
}

/** Everything a session listener heard, with the thread it heard it on. */
class RecordingListener : public UsbSessionListener
{
public:
    struct Event
    {
        char kind; // 's'tart, 'p'rogress, 't'ext, 'e'nd
        double progress = 0.0;
        juce::String text;
        bool result = false;
        bool onMessageThread = false;
        UsbSession* session = nullptr;
    };

    void sessionAboutToStart(UsbSession* s) override { add({'s', 0.0, {}, false, onMessageThread(), s}); }
    void sessionProgressUpdated(UsbSession* s, double p) override
    {
        add({'p', p, {}, false, onMessageThread(), s});
    }
    void sessionStatusStringUpdated(UsbSession* s, const juce::String& t) override
    {
        add({'t', 0.0, t, false, onMessageThread(), s});
    }
    void sessionEnded(UsbSession* s, bool r) override { add({'e', 0.0, {}, r, onMessageThread(), s}); }

    std::vector<Event> events() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }

    bool ended() const
    {
        for (const auto& e : events())
            if (e.kind == 'e')
                return true;
        return false;
    }

    void clear()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_events.clear();
    }

private:
    static bool onMessageThread() { return juce::MessageManager::existsAndIsCurrentThread(); }
    void add(Event e)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(std::move(e));
    }

    mutable std::mutex m_mutex;
    std::vector<Event> m_events;
};

/** Collects the application messages MessageEngine broadcasts. */
class BroadcastRecorder : public juce::MessageListener
{
public:
    BroadcastRecorder() { CTBXSingleton<MessageEngine>::sm_pInstance->addListener(this); }
    ~BroadcastRecorder() override { CTBXSingleton<MessageEngine>::sm_pInstance->removeListener(this); }

    void handleMessage(const juce::Message& message) override
    {
        if (const auto* m = dynamic_cast<const ApplicationMessage*>(&message))
            messages.push_back({m->getId(), m->getParam2()});
    }

    std::vector<std::pair<int, int>> messages;
};

/** A job made of a body run in the job frame. */
class FrameJob : public UsbSession
{
public:
    explicit FrameJob(std::function<bool(FrameJob&)> body) : m_body(std::move(body)) {}
    ~FrameJob() override
    {
        if (m_destroyed != nullptr)
            *m_destroyed = true;
    }

    /** Set true when the job is deleted. */
    void probeDestruction(bool* destroyed) { m_destroyed = destroyed; }

    using UsbSession::beginJob;
    using UsbSession::commitOnMessageThread;
    using UsbSession::getChannel;
    using UsbSession::getProgressCallback;
    using UsbSession::leaveBankDumpMode;
    using UsbSession::pause;
    using UsbSession::postToMessageThread;
    using UsbSession::runChild;
    using UsbSession::runDeviceInquiry;
    using UsbSession::runStep;

protected:
    bool process() override
    {
        return runFrame([this] { return m_body(*this); });
    }

private:
    std::function<bool(FrameJob&)> m_body;
    bool* m_destroyed = nullptr;
};

/** A job that asks the instrument, holds until it is released (a minute at
    the most), then asks again: the instrument under a running job can change. */
class HeldInquiryJob : public FrameJob
{
public:
    HeldInquiryJob()
        : FrameJob(
              [this](FrameJob& job)
              {
                  job.beginJob();
                  job.runDeviceInquiry();
                  m_asked.store(true);
                  for (int i = 0; i < 6000 && !m_released.load(); ++i)
                      std::this_thread::sleep_for(std::chrono::milliseconds(10));
                  job.runDeviceInquiry();
                  return true;
              })
    {
    }

    bool hasAsked() const { return m_asked.load(); }
    void release() { m_released.store(true); }

private:
    std::atomic<bool> m_asked{false};
    std::atomic<bool> m_released{false};
};

/** The inquiry, a sample header (SysEx step) and that sample's data (raw step). */
inline bool headerAndDataBody(FrameJob& job, int sample, std::vector<juce::uint8>* pcm = nullptr)
{
    job.beginJob();
    job.runDeviceInquiry();
    UsbSessionStep header;
    header.request = SysExCommand(C::RequestSampleHeader);
    header.request.setParameter(C::Sample, sample);
    header.awaitedIds = {C::SampleHeaderDump, C::Reply29, C::Reply24};
    header.passIds = {C::SampleHeaderDump};
    header.notReadyIds = {C::Reply29};
    header.payloadSize = 8;
    header.sendKey = "Error_UsbFailedToSendSampleHeaderRequest";
    header.notReadyKey = "Error_UsbNotReadyToReceiveSample";
    header.receiveKey = "Error_UsbFailedToReceiveSampleHeader";
    const auto headerReply = job.runStep(header);
    const auto* h = static_cast<const juce::uint8*>(headerReply->getDataRef().getData());
    const int size = h[0] | (h[1] << 8) | (h[2] << 16) | (h[3] << 24);
    if (size <= 0 || size > 0xEA0000)
        throw Exception("Error_UsbFailedToReceiveSampleHeader");
    if (job.shouldCancel())
        return false;

    UsbSessionStep data;
    data.request = SysExCommand(C::RequestSampleData);
    data.rawId = C::SampleDataDirect;
    data.rawSize = size;
    data.callback = job.getProgressCallback();
    data.sendKey = "Error_UsbFailedToSendSampleDataRequest";
    data.receiveKey = "Error_UsbFailedToReceiveSampleData";
    const auto raw = job.runStep(data);
    if (pcm != nullptr)
    {
        const auto* p = static_cast<const juce::uint8*>(raw->getDataRef().getData());
        pcm->assign(p, p + raw->getDataRef().getSize());
    }
    return true;
}

/** The inquiry, the current bank's dump (entering a dump session), then the leave step. */
inline bool leaveBody(FrameJob& job)
{
    job.beginJob();
    job.runDeviceInquiry();
    UsbSessionStep bank;
    bank.request = SysExCommand(C::RequestCurrentBankData);
    bank.awaitedIds = {C::CurrentBankDataDump, C::Reply29};
    bank.passIds = {C::CurrentBankDataDump};
    bank.notReadyIds = {C::Reply29};
    bank.sendKey = "Error_UsbFailedToSendBankDataRequest";
    bank.notReadyKey = "Error_UsbNotReadyToReceiveBankData";
    bank.receiveKey = "Error_UsbFailedToReceiveBankData";
    job.runStep(bank);
    job.leaveBankDumpMode(true);
    return true;
}

/** A manager over a simulated instrument of the test's own, at the fixture's
    timing (testTiming unless the test expects time-outs), with MessageEngine
    for the broadcasts. */
class ManagerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CTBXSingleton<MessageEngine>::CreateInstance();
        instrument = std::make_shared<SimulatedInstrument>();
        installTransport();
        manager = std::make_unique<UsbSessionManager>();
        manager->addListener(&listener);
    }

    void TearDown() override
    {
        if (HasFailure())
            std::cout << "Exchanges: " << instrument->getWireLog().getExchanges() << std::endl;
        manager.reset();
        if (hearsPlugging)
        {
            CTBXSingleton<DeviceChangeNotifier>::DestroyInstance();
            DeviceChangeNotifier::setEventSourceFactory(nullptr);
        }
        UsbSessionManager::setUsbAccessFactory(nullptr);
        pumpPending();
        CTBXSingleton<MessageEngine>::DestroyInstance();
    }

    /** Installs the transport the manager builds: the instrument's own pipes at the fixture's timing. */
    virtual void installTransport()
    {
        UsbSessionManager::setUsbAccessFactory(
            [instrument = instrument, timing = timing](int)
            { return std::make_unique<SimulatedUsbAccess>(instrument, timing); });
    }

    /** Starts the job and waits for its relayed end; the job's error key. */
    juce::String run(std::function<bool(FrameJob&)> body, bool* result = nullptr)
    {
        listener.clear();
        auto job = std::make_unique<FrameJob>(std::move(body));
        auto* raw = job.get();
        if (!manager->startSession(std::move(job)))
        {
            ADD_FAILURE() << "the job did not start";
            return "not started";
        }
        EXPECT_TRUE(pumpUntil([&] { return listener.ended(); }));
        const auto events = listener.events();
        if (result != nullptr)
            *result = !events.empty() && events.back().result;
        return raw->getErrorMessageKey();
    }

    /** Starts a new manager that hears the simulated instrument's plugging
        through the device change notifier, which TearDown ends. */
    void restartHearingPlugging()
    {
        manager.reset();
        DeviceChangeNotifier::setEventSourceFactory(
            [instrument = instrument] { return std::make_unique<SimulatedDeviceEventSource>(instrument); },
            timing);
        CTBXSingleton<DeviceChangeNotifier>::CreateInstance();
        hearsPlugging = true;
        manager = std::make_unique<UsbSessionManager>();
        manager->addListener(&listener);
    }

    /** A new manager over the same instrument at the given timing, its port
        open if the old one's was. */
    void useTiming(UsbTiming newTiming)
    {
        const bool wasOpen = manager->isUsbPortOpen();
        manager.reset();
        timing = newTiming;
        installTransport();
        manager = std::make_unique<UsbSessionManager>();
        manager->addListener(&listener);
        if (wasOpen)
        {
            ASSERT_TRUE(manager->openUsbPort());
        }
    }

    SimulatedUsbAccess& access() { return *dynamic_cast<SimulatedUsbAccess*>(manager->getUsbAccess()); }

    UsbTiming timing = testTiming;
    std::shared_ptr<SimulatedInstrument> instrument;
    std::unique_ptr<UsbSessionManager> manager;
    RecordingListener listener;
    bool hearsPlugging = false;
};
} // namespace sessiontest
