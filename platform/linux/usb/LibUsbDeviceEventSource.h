#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include <juce_core/juce_core.h>

#include "common/UsbSession/DeviceEventSource.h"
#include "common/UsbSession/UsbTiming.h"
#include "platform/linux/usb/LibUsbContext.h"

/** Device arrivals and removals from libusb, over the shared libusb context.

    With hot-plug support, one callback for every device arriving or leaving
    (registered without enumeration, so the devices present at start report
    nothing); the notifier's thread handles libusb's events in slices. Without
    it, the device list is polled once a second and compared by bus and
    address. When libusb cannot be initialised, nothing is reported and
    nothing fails. A device that leaves marks an opened transport on it gone at
    once, before the notice reaches the message thread. */
class LibUsbDeviceEventSource : public DeviceEventSource
{
public:
    enum class Mode
    {
        none,
        hotplug,
        poll
    };

    explicit LibUsbDeviceEventSource(UsbTiming timing = {},
                                     const LibUsbFunctions& functions = LibUsbFunctions::system(),
                                     bool useHotplug = true);
    ~LibUsbDeviceEventSource() override;

    void start(DeviceChangeNotifier& notifier) override;
    void handleEvents(int maxWaitMs) override;
    void interrupt() override;
    void stop() override;

    /** How events are found; fixed by start(). */
    Mode getMode() const { return m_mode; }

private:
    using Clock = std::chrono::steady_clock;
    using Location = std::pair<int, int>;

    static int LIBUSB_CALL hotplugCallback(libusb_context* context, libusb_device* device,
                                           libusb_hotplug_event event, void* userData);
    void report(bool added);
    bool listDevices(std::set<Location>& devices) const;
    void poll();

    const UsbTiming m_timing;
    const LibUsbFunctions& m_functions;
    const bool m_useHotplug;
    std::shared_ptr<LibUsbContext> m_context;
    Mode m_mode = Mode::none;
    libusb_hotplug_callback_handle m_handle = 0;
    std::atomic<bool> m_stopped{false};

    std::mutex m_notifierMutex;
    DeviceChangeNotifier* m_notifier = nullptr;
    juce::WaitableEvent m_wake;

    // Poll state, on the notifier's thread.
    std::set<Location> m_known;
    Clock::time_point m_nextPoll;

    JUCE_DECLARE_NON_COPYABLE(LibUsbDeviceEventSource)
};
