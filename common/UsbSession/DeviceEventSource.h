#pragma once

class DeviceChangeNotifier;

/** Where device arrivals and removals come from: the platform's hot-plug
    notices, a poll of the device list, or the simulated instrument.

    DeviceChangeNotifier owns it and drives it from its "USB Hotplug Thread":
    start() once, then handleEvents() in a loop, stop() once at the end. The
    source reports each arrival or removal through
    DeviceChangeNotifier::deviceEventArrived, from whatever thread it learns it
    on, and reports nothing about the devices present when it starts. */
class DeviceEventSource
{
public:
    virtual ~DeviceEventSource() = default;

    /** Begins reporting to the notifier; called on the hot-plug thread. */
    virtual void start(DeviceChangeNotifier& notifier) = 0;
    /** Waits at most maxWaitMs for events and reports them; on the hot-plug thread. */
    virtual void handleEvents(int maxWaitMs) = 0;
    /** Makes a handleEvents() in progress return soon; any thread. */
    virtual void interrupt() = 0;
    /** Stops reporting; after it returns nothing is reported any more. */
    virtual void stop() = 0;
};
