#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include <juce_events/juce_events.h>

#include "common/UsbSession/DeviceChangeNotifierListener.h"
#include "common/UsbSession/DeviceEventSource.h"
#include "common/UsbSession/UsbTiming.h"
#include "library/tbx/CTBXSingleton.h"

/** Tells its listeners, on the message thread, that some USB device arrived or
    left; the listener (the session manager) checks its own transport.

    Events come from a DeviceEventSource, driven on the notifier's own "USB
    Hotplug Thread", or from anyone through deviceEventArrived(). An event is
    delivered a settle time (150 ms) after it happened; events of one kind that
    are due together give one delivery. Devices present at start report
    nothing. Built on the message thread; the source comes from the factory the
    application installs (none: only deviceEventArrived() reports). */
class DeviceChangeNotifier : public CTBXSingleton<DeviceChangeNotifier>,
                             public juce::MessageListener,
                             private juce::Thread
{
public:
    using EventSourceFactory = std::function<std::unique_ptr<DeviceEventSource>()>;

    /** The source and timing of every notifier built by the default constructor. */
    static void setEventSourceFactory(EventSourceFactory factory, UsbTiming timing = {});

    /** With the installed factory's source and timing. */
    DeviceChangeNotifier();
    /** With this source (may be null) and timing. */
    DeviceChangeNotifier(std::unique_ptr<DeviceEventSource> source, UsbTiming timing);
    ~DeviceChangeNotifier() override;

    /** Message thread only. */
    void addListener(DeviceChangeNotifierListener* listener);
    void removeListener(DeviceChangeNotifierListener* listener);

    /** A device arrived (true) or left (false); any thread, returns at once. */
    void deviceEventArrived(bool added);

    void handleMessage(const juce::Message& message) override;

    /** The ids the notifier posts to itself. */
    enum PostedId
    {
        deviceAdded = 0,
        deviceRemoved = 1
    };

private:
    using Clock = std::chrono::steady_clock;

    void run() override;
    void postDueEvents();
    int millisecondsUntilNextDue() const;

    const UsbTiming m_timing;
    std::unique_ptr<DeviceEventSource> m_source;
    juce::Array<DeviceChangeNotifierListener*> m_listeners;

    mutable std::mutex m_mutex;
    std::optional<Clock::time_point> m_due[2];
    juce::WaitableEvent m_wake;

    JUCE_DECLARE_NON_COPYABLE(DeviceChangeNotifier)
};
