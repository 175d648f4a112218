/*
 * Checks how USB arrivals and removals, reported by libusb's hot-plug callback or found by polling
 * its device list, turn into deviceChanged() calls on the JUCE message thread. A table of scripted
 * libusb functions works on one FakeHotplug, reached through a global pointer that the fixture
 * sets before each test and clears afterwards. The tests fire events or edit the device list, then
 * pump the message loop, because a notice can only reach the listener while that loop runs. Waits
 * are derived from the same timing object that the notifier gets.
 */
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "common/UsbSession/DeviceChangeNotifier.h"
#include "platform/linux/usb/LibUsbDeviceEventSource.h"
#include "tests/UsbSession/SessionTestSupport.h"

using sessiontest::pumpPending;
using sessiontest::pumpUntil;

namespace
{
/** Counts deviceChanged() calls and where they ran. */
struct CountingListener : DeviceChangeNotifierListener
{
    void deviceChanged() override
    {
        ++calls;
        // Sticky: one call on another thread leaves it false for the rest of the test, whatever
        // later calls do.
        onMessageThread = onMessageThread && juce::MessageManager::existsAndIsCurrentThread();
        last = std::chrono::steady_clock::now();
    }

    int calls = 0;
    bool onMessageThread = true;
    std::chrono::steady_clock::time_point last;
};

/** The production settle time: events of one kind in one window are one
    notice, so a window that a busy machine could outrun would split them. */
const UsbTiming notifierTiming{};

// The delay comes from the timing given to the notifier, so the lower bound and the quiet periods
// follow any scaling of it.
std::chrono::milliseconds settleTime()
{
    return std::chrono::milliseconds(notifierTiming.scaled(UsbTiming::deviceChangeDelayMs));
}

/** libusb's hot-plug and device list calls, scripted; one at a time through a global pointer. */
struct FakeHotplug
{
    // Guards the device set and the interrupted flag, which the source's thread and the test may
    // use at the same time.
    std::mutex mutex;
    std::condition_variable changed;
    // Zero makes the source fall back to polling.
    int hotplugCapability = 1;
    std::set<std::pair<int, int>> devices;
    libusb_hotplug_callback_fn callback = nullptr;
    void* userData = nullptr;
    int events = 0;
    // Starts at -1 so that a later 0 can only come from the registration call.
    int flags = -1;
    int registrations = 0;
    int deregistrations = 0;
    // Stays set until an event round consumes it, so an interrupt that comes before the wait is
    // not lost.
    bool interrupted = false;
    std::atomic<int> eventRounds{0};

    /** What libusb does when a device arrives or leaves: calls back from its event handling. */
    void fire(bool arrived, int bus, int address)
    {
        // The pointer is only a packed number and is never dereferenced. Bus 1, address 5 gives
        // 0x10105; the scripted accessors take the bus from the second byte and the address from
        // the lowest. The 0x10000 bit keeps it from being null.
        auto* device = reinterpret_cast<libusb_device*>(static_cast<uintptr_t>(0x10000 | bus << 8 | address));
        // Needs a registered callback, so this is for tests in hot-plug mode only. It runs on the
        // caller's thread.
        callback(nullptr, device,
                 arrived ? LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED : LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT, userData);
    }
};

// The table holds plain function pointers, whose lambdas cannot capture, so they find the fake
// through this global.
FakeHotplug* hot = nullptr;

// Entries match the structure's fields by position, so a new one must go in at the same place
// here. The null entries must not be called by the code under test.
const LibUsbFunctions hotplugFunctions{
    [](libusb_context** context)
    {
        *context = reinterpret_cast<libusb_context*>(0x4000);
        // The cast makes the lambda return int instead of libusb's error enum; without it the
        // lambda would not convert to the function pointer type.
        return static_cast<int>(LIBUSB_SUCCESS);
    },
    [](libusb_context*) {},
    [](libusb_context*, libusb_device*** list) -> ssize_t
    {
        const std::lock_guard<std::mutex> lock(hot->mutex);
        *list = new libusb_device*[hot->devices.size() + 1];
        size_t i = 0;
        for (const auto& [bus, address] : hot->devices)
            (*list)[i++] =
                reinterpret_cast<libusb_device*>(static_cast<uintptr_t>(0x10000 | bus << 8 | address));
        (*list)[i] = nullptr;
        // The count leaves out the closing null: two devices give an array of three pointers and a
        // result of 2.
        return static_cast<ssize_t>(i);
    },
    [](libusb_device** list, int) { delete[] list; },
    [](libusb_device*, libusb_device_descriptor*) { return static_cast<int>(LIBUSB_ERROR_NOT_SUPPORTED); },
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    [](libusb_device* device) { return static_cast<uint8_t>(reinterpret_cast<uintptr_t>(device) >> 8); },
    [](libusb_device* device) { return static_cast<uint8_t>(reinterpret_cast<uintptr_t>(device)); },
    [](uint32_t) { return hot->hotplugCapability; },
    [](libusb_context*, int events, int flags, int, int, int, libusb_hotplug_callback_fn callback,
       void* userData, libusb_hotplug_callback_handle* handle)
    {
        // Keeps the arguments for the test to check, and the callback with its user data for
        // fire() to use.
        hot->events = events;
        hot->flags = flags;
        hot->callback = callback;
        hot->userData = userData;
        ++hot->registrations;
        *handle = 7;
        return static_cast<int>(LIBUSB_SUCCESS);
    },
    [](libusb_context*, libusb_hotplug_callback_handle) { ++hot->deregistrations; },
    [](libusb_context*, timeval* timeout, int*)
    {
        // Counted on entry, so a count of 2 means that the first round has already returned.
        ++hot->eventRounds;
        std::unique_lock<std::mutex> lock(hot->mutex);
        // The predicate is tested before sleeping, so an earlier interrupt ends the round at once
        // and a spurious wake-up does not.
        hot->changed.wait_for(
            lock, std::chrono::seconds(timeout->tv_sec) + std::chrono::microseconds(timeout->tv_usec),
            [] { return hot->interrupted; });
        hot->interrupted = false;
        return static_cast<int>(LIBUSB_SUCCESS);
    },
    [](libusb_context*)
    {
        {
            // Setting the flag under the lock keeps the waiter from missing it between testing the
            // predicate and going to sleep.
            const std::lock_guard<std::mutex> lock(hot->mutex);
            hot->interrupted = true;
        }
        hot->changed.notify_all();
    }};

class DeviceChangeNotifierTest : public ::testing::Test
{
protected:
    void SetUp() override { hot = &fake; }
    void TearDown() override
    {
        // Messages still queued are delivered while the fake is installed; a scripted call after
        // the next line would use a null pointer.
        pumpPending();
        hot = nullptr;
    }

    std::unique_ptr<DeviceChangeNotifier> makeNotifier(bool useHotplug)
    {
        // The notifier takes ownership of the source, so the raw pointer is kept first. It is
        // valid only while the returned notifier lives.
        auto source = std::make_unique<LibUsbDeviceEventSource>(notifierTiming, hotplugFunctions, useHotplug);
        m_source = source.get();
        auto notifier = std::make_unique<DeviceChangeNotifier>(std::move(source), notifierTiming);
        notifier->addListener(&listener);
        return notifier;
    }

    FakeHotplug fake;
    CountingListener listener;
    LibUsbDeviceEventSource* m_source = nullptr;
};
} // namespace

TEST_F(DeviceChangeNotifierTest, AnArrivalIsDeliveredOnceAfterTheSettleTimeOnTheMessageThread)
{
    fake.devices = {{1, 1}, {1, 4}};
    auto notifier = makeNotifier(true);
    ASSERT_EQ(m_source->getMode(), LibUsbDeviceEventSource::Mode::hotplug);
    EXPECT_EQ(fake.flags, 0) << "no enumeration: the devices present report nothing";
    EXPECT_EQ(fake.events, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT);
    // Two event rounds show that the source is listening, so the silence checked next is not
    // merely a late start.
    ASSERT_TRUE(pumpUntil([&] { return fake.eventRounds >= 2; }));
    pumpPending();
    EXPECT_EQ(listener.calls, 0);

    // Two arrivals in one window give one call, from libusb's own thread.
    const auto start = std::chrono::steady_clock::now();
    std::thread libusbThread(
        [&]
        {
            fake.fire(true, 1, 5);
            fake.fire(true, 1, 6);
        });
    // Joining before pumping puts both events in place before the message loop can deliver
    // anything.
    libusbThread.join();
    ASSERT_TRUE(pumpUntil([&] { return listener.calls > 0; }));
    EXPECT_GE(listener.last - start, settleTime());
    // A condition that is never true just pumps for the given time; three settle times leave room
    // for a wrong second notice to appear.
    pumpUntil([] { return false; }, static_cast<int>(settleTime().count() * 3));
    EXPECT_EQ(listener.calls, 1);
    EXPECT_TRUE(listener.onMessageThread);

    // A removal is a notice of its own.
    fake.fire(false, 1, 5);
    ASSERT_TRUE(pumpUntil([&] { return listener.calls == 2; }));
}

TEST_F(DeviceChangeNotifierTest, ARemovedListenerHearsNothingAndNothingComesAfterDestruction)
{
    auto notifier = makeNotifier(true);
    fake.fire(true, 2, 1);
    // The listener leaves while the notice of the arrival is still waiting for its settle time.
    notifier->removeListener(&listener);
    pumpUntil([] { return false; }, static_cast<int>(settleTime().count() * 3));
    EXPECT_EQ(listener.calls, 0);

    notifier->addListener(&listener);
    fake.fire(true, 2, 2);
    // Destroyed with a notice pending: the callback must be deregistered and the pending notice
    // must die with the notifier.
    notifier.reset();
    EXPECT_EQ(fake.deregistrations, 1);
    pumpUntil([] { return false; }, static_cast<int>(settleTime().count() * 3));
    EXPECT_EQ(listener.calls, 0);
}

TEST_F(DeviceChangeNotifierTest, WithoutHotplugTheDeviceListIsPolled)
{
    fake.hotplugCapability = 0;
    fake.devices = {{1, 1}, {3, 7}};
    auto notifier = makeNotifier(true);
    ASSERT_EQ(m_source->getMode(), LibUsbDeviceEventSource::Mode::poll);
    const auto pollTime = std::chrono::milliseconds(notifierTiming.scaled(UsbTiming::devicePollIntervalMs));
    // Twice the poll and settle times, so the list is compared with its starting state before
    // silence is checked.
    pumpUntil([] { return false; }, static_cast<int>((pollTime + settleTime()).count() * 2));
    EXPECT_EQ(listener.calls, 0) << "the devices present at start report nothing";

    {
        // The polling side may be reading the set at this moment.
        const std::lock_guard<std::mutex> lock(fake.mutex);
        fake.devices.insert({1, 9});
    }
    ASSERT_TRUE(pumpUntil([&] { return listener.calls == 1; }));
    {
        const std::lock_guard<std::mutex> lock(fake.mutex);
        fake.devices.erase({3, 7});
    }
    ASSERT_TRUE(pumpUntil([&] { return listener.calls == 2; }));
    EXPECT_TRUE(listener.onMessageThread);
}

TEST_F(DeviceChangeNotifierTest, AnyThreadMayReportAndEventsOfOneKindInAWindowAreOne)
{
    // Without a source, events come only from the direct calls below.
    DeviceChangeNotifier notifier(nullptr, notifierTiming);
    notifier.addListener(&listener);
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back(
            [&]
            {
                // The threads report in and then spin on the flag, so that the four events come as
                // close together as possible.
                ++ready;
                while (!go)
                    std::this_thread::yield();
                notifier.deviceEventArrived(false);
            });
    while (ready < 4)
        std::this_thread::yield();
    go = true;
    for (auto& t : threads)
        t.join();
    ASSERT_TRUE(pumpUntil([&] { return listener.calls > 0; }));
    pumpUntil([] { return false; }, static_cast<int>(settleTime().count() * 3));
    // Four reports of the same kind within one settle window collapse into a single call.
    EXPECT_EQ(listener.calls, 1);
}
