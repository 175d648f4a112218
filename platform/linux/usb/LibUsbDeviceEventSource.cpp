/*
 * Turns libusb's hot-plug callbacks, or differences between successive device lists, into arrival
 * and removal notices for a DeviceChangeNotifier. start() picks the mode, handleEvents() then does
 * the waiting and polling in slices, and interrupt() cuts a slice short. Both paths mark a
 * departed device gone before they report it. Reports pass through one mutex, which stop() also
 * takes to detach the notifier.
 */
#include "platform/linux/usb/LibUsbDeviceEventSource.h"

#include "common/UsbSession/DeviceChangeNotifier.h"
#include "platform/linux/usb/DirectUsbAccess.h"

LibUsbDeviceEventSource::LibUsbDeviceEventSource(UsbTiming timing, const LibUsbFunctions& functions,
                                                 bool useHotplug)
    : m_timing(timing), m_functions(functions), m_useHotplug(useHotplug)
{
}

LibUsbDeviceEventSource::~LibUsbDeviceEventSource()
{
    stop();
}

void LibUsbDeviceEventSource::start(DeviceChangeNotifier& notifier)
{
    {
        // Set before the callback is registered, because an event may be delivered as soon as
        // registration succeeds.
        const std::lock_guard<std::mutex> lock(m_notifierMutex);
        m_notifier = &notifier;
    }
    m_context = LibUsbContext::acquire(m_functions);
    if (m_context == nullptr)
    {
        m_mode = Mode::none;
        return;
    }
    // A missing capability function, a libusb without hot-plug or a failed registration all fall
    // through to polling.
    if (m_useHotplug && m_functions.hasCapability != nullptr &&
        m_functions.hasCapability(LIBUSB_CAP_HAS_HOTPLUG) != 0 &&
        m_functions.hotplugRegisterCallback(
            m_context->get(), LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT, 0,
            LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY, &hotplugCallback,
            this, &m_handle) == LIBUSB_SUCCESS)
    {
        m_mode = Mode::hotplug;
        return;
    }
    m_mode = Mode::poll;
    // The first list is the baseline, so devices already present are not reported. If it cannot be
    // read the baseline is empty, and the first successful poll reports whatever it finds as an
    // arrival.
    if (!listDevices(m_known))
        m_known.clear();
    m_nextPoll = Clock::now() + std::chrono::milliseconds(m_timing.scaled(UsbTiming::devicePollIntervalMs));
}

void LibUsbDeviceEventSource::stop()
{
    {
        // report() holds this mutex while it calls the notifier, so a notice under way finishes
        // before the pointer is cleared, and later ones find null.
        const std::lock_guard<std::mutex> lock(m_notifierMutex);
        m_notifier = nullptr;
    }
    // The exchange lets only the first call deregister; the destructor calls stop() again after an
    // explicit one.
    if (!m_stopped.exchange(true) && m_mode == Mode::hotplug)
        m_functions.hotplugDeregisterCallback(m_context->get(), m_handle);
    m_wake.signal();
}

void LibUsbDeviceEventSource::handleEvents(int maxWaitMs)
{
    // A negative time would make the JUCE event wait without limit.
    const int wait = juce::jmax(0, maxWaitMs);
    switch (m_mode)
    {
    case Mode::hotplug:
    {
        // Splits milliseconds into seconds and microseconds: 1500 becomes 1 s and 500000 µs.
        timeval timeout{wait / 1000, (wait % 1000) * 1000};
        m_functions.handleEventsTimeoutCompleted(m_context->get(), &timeout, nullptr);
        return;
    }
    case Mode::poll:
    {
        // Once stopped, the device list is no longer read, but the slice is still waited out so
        // that a calling loop does not spin.
        if (m_stopped.load())
        {
            m_wake.wait(wait);
            return;
        }
        const auto untilPoll =
            std::chrono::duration_cast<std::chrono::milliseconds>(m_nextPoll - Clock::now()).count();
        // Sleeps for the shorter of the slice and the time to the next poll. With a slice of 250
        // ms and 400 ms to go, it sleeps 250 and returns without polling; with 100 ms to go, it
        // sleeps 100 and polls.
        if (untilPoll > 0)
            m_wake.wait(static_cast<int>(juce::jmin<juce::int64>(wait, untilPoll)));
        // Checked again because the wait may have ended early, through a signal or a shorter
        // slice.
        if (Clock::now() >= m_nextPoll)
            poll();
        return;
    }
    case Mode::none:
        m_wake.wait(wait);
        return;
    }
}

void LibUsbDeviceEventSource::interrupt()
{
    // In hotplug mode the thread blocks inside libusb, where m_wake cannot reach it; the signal
    // below serves the other two modes.
    if (m_mode == Mode::hotplug)
        m_functions.interruptEventHandler(m_context->get());
    m_wake.signal();
}

int LIBUSB_CALL LibUsbDeviceEventSource::hotplugCallback(libusb_context*, libusb_device* device,
                                                         libusb_hotplug_event event, void* userData)
{
    auto* self = static_cast<LibUsbDeviceEventSource*>(userData);
    const bool added = event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED;
    if (!added && device != nullptr)
        DirectUsbAccess::markDeviceGone(self->m_functions.getBusNumber(device),
                                        self->m_functions.getDeviceAddress(device));
    self->report(added);
    // Zero keeps the callback registered; libusb drops one that returns 1.
    return 0;
}

void LibUsbDeviceEventSource::report(bool added)
{
    const std::lock_guard<std::mutex> lock(m_notifierMutex);
    if (m_notifier != nullptr)
        m_notifier->deviceEventArrived(added);
}

// On failure returns false and leaves the set untouched, so callers can tell an unreadable list
// from an empty one.
bool LibUsbDeviceEventSource::listDevices(std::set<Location>& devices) const
{
    libusb_device** list = nullptr;
    const ssize_t count = m_functions.getDeviceList(m_context->get(), &list);
    if (count < 0 || list == nullptr)
        return false;
    devices.clear();
    for (ssize_t i = 0; i < count; ++i)
        devices.insert({m_functions.getBusNumber(list[i]), m_functions.getDeviceAddress(list[i])});
    // The 1 also drops the reference held on each device, which is fine here because only the
    // numbers were copied out.
    m_functions.freeDeviceList(list, 1);
    return true;
}

void LibUsbDeviceEventSource::poll()
{
    // Set before listing, so a failed listing also waits a full interval before the next try.
    m_nextPoll = Clock::now() + std::chrono::milliseconds(m_timing.scaled(UsbTiming::devicePollIntervalMs));
    std::set<Location> now;
    // Keeps m_known as it was; taking a failure for an empty list would mark every known device
    // gone.
    if (!listDevices(now))
        return;
    bool added = false;
    bool removed = false;
    // With (1,4) and (1,5) known and (1,5) and (1,6) listed now, (1,6) sets added and (1,4) sets
    // removed. Each flag yields one report, however many devices changed.
    for (const auto& location : now)
        added = added || m_known.count(location) == 0;
    for (const auto& location : m_known)
        if (now.count(location) == 0)
        {
            removed = true;
            DirectUsbAccess::markDeviceGone(location.first, location.second);
        }
    m_known = std::move(now);
    if (added)
        report(true);
    if (removed)
        report(false);
}
