/*
 * Turns raw device events into delayed, merged notifications for listeners. The event source calls
 * deviceEventArrived(), which notes a due time per kind of event; the thread in run() sleeps until
 * one is due and posts a message, and handleMessage() passes it to the listeners on the message
 * thread. The due times are shared between threads under m_mutex, while a separate mutex guards
 * the installed factory and timing that new notifiers start from.
 */
#include "common/UsbSession/DeviceChangeNotifier.h"

#include "common/Base/ApplicationMessage.h"

namespace
{
std::mutex& factoryMutex()
{
    static std::mutex mutex;
    return mutex;
}

DeviceChangeNotifier::EventSourceFactory& installedFactory()
{
    static DeviceChangeNotifier::EventSourceFactory factory;
    return factory;
}

UsbTiming& installedTiming()
{
    static UsbTiming timing;
    return timing;
}

std::unique_ptr<DeviceEventSource> makeInstalledSource()
{
    // The factory is copied under the lock but called outside it, so it may itself install another
    // factory without a deadlock. With none installed the notifier runs without a source.
    DeviceChangeNotifier::EventSourceFactory factory;
    {
        const std::lock_guard<std::mutex> lock(factoryMutex());
        factory = installedFactory();
    }
    return factory ? factory() : nullptr;
}

UsbTiming getInstalledTiming()
{
    const std::lock_guard<std::mutex> lock(factoryMutex());
    return installedTiming();
}

/** The longest wait of the hot-plug thread between two looks at its stop flag. */
constexpr int maxSliceMs = UsbTiming::hotplugEventSliceMs;
} // namespace

// Affects only notifiers built afterwards; an existing one keeps its source.
void DeviceChangeNotifier::setEventSourceFactory(EventSourceFactory factory, UsbTiming timing)
{
    const std::lock_guard<std::mutex> lock(factoryMutex());
    installedFactory() = std::move(factory);
    installedTiming() = timing;
}

DeviceChangeNotifier::DeviceChangeNotifier()
    : DeviceChangeNotifier(makeInstalledSource(), getInstalledTiming())
{
}

DeviceChangeNotifier::DeviceChangeNotifier(std::unique_ptr<DeviceEventSource> source, UsbTiming timing)
    : juce::Thread("USB Hotplug Thread"), m_timing(timing), m_source(std::move(source))
{
    // The weak reference that posting needs is made here, on the message thread,
    // before any other thread can post.
    const juce::WeakReference<juce::MessageListener> primed(this);
    juce::ignoreUnused(primed);
    if (m_source != nullptr)
        m_source->start(*this);
    startThread(juce::Thread::Priority::normal);
}

// The source is stopped first so that it brings no new events. The exit flag is set before the
// wake-ups, or the thread could wake, find no flag and wait again. Both waits that run() may be in
// are ended, and the join has no time limit because the thread uses the members.
DeviceChangeNotifier::~DeviceChangeNotifier()
{
    if (m_source != nullptr)
        m_source->stop();
    signalThreadShouldExit();
    if (m_source != nullptr)
        m_source->interrupt();
    m_wake.signal();
    waitForThreadToExit(-1);
}

void DeviceChangeNotifier::addListener(DeviceChangeNotifierListener* listener)
{
    m_listeners.addIfNotAlreadyThere(listener);
}

void DeviceChangeNotifier::removeListener(DeviceChangeNotifierListener* listener)
{
    m_listeners.removeAllInstancesOf(listener);
}

void DeviceChangeNotifier::deviceEventArrived(bool added)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // The first event of a kind sets the due time and later ones do not move it. With a delay
        // of 500 ms, events at 0 and 300 ms give one message at about 500 ms.
        auto& due = m_due[added ? deviceAdded : deviceRemoved];
        if (!due.has_value())
            due = Clock::now() + std::chrono::milliseconds(m_timing.scaled(UsbTiming::deviceChangeDelayMs));
    }
    m_wake.signal();
    if (m_source != nullptr)
        m_source->interrupt();
}

int DeviceChangeNotifier::millisecondsUntilNextDue() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto now = Clock::now();
    int wait = maxSliceMs;
    for (const auto& due : m_due)
        if (due.has_value())
        {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(*due - now).count();
            // The count is cut to whole milliseconds, so one is added to avoid waking early: 7.6
            // ms left gives 7 + 1 = 8. An overdue -5 gives -4, limited to 0. The upper limit is
            // the shortest wait so far, at first maxSliceMs.
            wait = juce::jlimit(0, wait, static_cast<int>(ms) + 1);
        }
    return wait;
}

void DeviceChangeNotifier::postDueEvents()
{
    bool post[2] = {false, false};
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto now = Clock::now();
        for (int kind = 0; kind < 2; ++kind)
            if (m_due[kind].has_value() && *m_due[kind] <= now)
            {
                // Cleared before posting, so an event arriving from now on starts a new delay. The
                // kind serves as both array index and message id, so deviceAdded and deviceRemoved
                // must stay 0 and 1.
                m_due[kind].reset();
                post[kind] = true;
            }
    }
    for (int kind = 0; kind < 2; ++kind)
        if (post[kind] && !threadShouldExit())
            postMessage(new ApplicationMessage(kind));
}

void DeviceChangeNotifier::run()
{
    while (!threadShouldExit())
    {
        const int wait = millisecondsUntilNextDue();
        if (wait > 0)
        {
            if (m_source != nullptr)
                m_source->handleEvents(wait);
            else
                m_wake.wait(wait);
        }
        postDueEvents();
    }
}

void DeviceChangeNotifier::handleMessage(const juce::Message& message)
{
    const auto* posted = dynamic_cast<const ApplicationMessage*>(&message);
    if (posted == nullptr || (posted->getId() != deviceAdded && posted->getId() != deviceRemoved))
        return;
    // Listeners may add or remove themselves or others during the callback. The loop therefore
    // walks a copy and checks the live list before each call, so a listener removed meanwhile is
    // not touched.
    const auto current = m_listeners;
    for (auto* listener : current)
        if (m_listeners.contains(listener))
            listener->deviceChanged();
}
