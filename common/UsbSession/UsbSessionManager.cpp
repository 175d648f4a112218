/*
 * Owns the transport and the current job, and stands between the job's thread and the message
 * thread. startSession() installs the job, opens the port if needed and starts the thread; the
 * job's listener calls store their values under m_relayLock and post an event, which
 * handleMessage() later passes to the manager's own listeners. A started job counts as running
 * until its end event has been handled, and that decides when the next job, another access mode or
 * a newly attached instrument is accepted. The destructor relies on its order: cancel, close the
 * transport, join the thread, free the transport.
 */
#include "common/UsbSession/UsbSessionManager.h"

#include <mutex>

#include "common/Base/ApplicationMessage.h"
#include "common/Base/BaseUtilities.h"
#include "common/Base/Exception.h"
#include "common/UsbSession/DeviceChangeNotifier.h"

namespace
{
std::mutex& factoryMutex()
{
    static std::mutex mutex;
    return mutex;
}

UsbSessionManager::UsbAccessFactory& installedFactory()
{
    static UsbSessionManager::UsbAccessFactory factory;
    return factory;
}

/** Whether a job ended because the instrument did not answer as asked: no
    reply within the time-out, or no inquiry reply where one was asked for. An
    instrument that waits for raw data takes the next messages as that data
    and ends jobs so. */
bool endedUnansweredByTheInstrument(const juce::String& key)
{
    return key == "Error_UsbTimeout" || key == "Error_UsbFailedToReceiveDeviceInquiryReply";
}

/** The exception openUsbPort throws for an open() code: the key, and for the
    causes of a device that would not open, the detail line naming the cause. */
Exception exceptionOfOpenCode(int code)
{
    // The code opened has no case here and would end as an unknown error, so the caller tests for
    // it first.
    switch (code)
    {
    case UsbAccess::driverMissing:
        return Exception("Error_UsbNotInstalledVeskDriver");
    case UsbAccess::deviceNotFound:
        return Exception("Error_UsbDeviceNotFound_Mac");
    case UsbAccess::deviceNotOpened:
        return Exception("Error_UsbFailedToOpenDevice");
    case UsbAccess::accessDenied:
        return Exception("Error_UsbFailedToOpenDevice", "Error_UsbFailedToOpenDevice_AccessDenied");
    case UsbAccess::deviceBusy:
        return Exception("Error_UsbFailedToOpenDevice", "Error_UsbFailedToOpenDevice_Busy");
    case UsbAccess::notAnInstrument:
        return Exception("Error_UsbFailedToOpenDevice", "Error_UsbFailedToOpenDevice_NotAnInstrument");
    case UsbAccess::portInvalid:
        return Exception("Error_UsbPortInvalid");
    default:
        return Exception("Error_UnknownError");
    }
}
} // namespace

void UsbSessionManager::setUsbAccessFactory(UsbAccessFactory factory)
{
    const std::lock_guard<std::mutex> lock(factoryMutex());
    // Takes effect when setAccessMode() next builds a transport; one that exists is kept.
    installedFactory() = std::move(factory);
}

UsbSessionManager::UsbSessionManager()
{
    // The weak reference that posting needs is made here, on the message thread,
    // before a job thread can post.
    const juce::WeakReference<juce::MessageListener> primed(this);
    juce::ignoreUnused(primed);
    setAccessMode(accessModeDirectUsb);
    if (auto* notifier = CTBXSingleton<DeviceChangeNotifier>::sm_pInstance)
        notifier->addListener(this);
}

UsbSessionManager::~UsbSessionManager()
{
    if (auto* notifier = CTBXSingleton<DeviceChangeNotifier>::sm_pInstance)
        notifier->removeListener(this);

    std::unique_ptr<UsbSession> current;
    {
        const juce::ScopedLock lock(m_lock);
        current = std::move(m_currentSession);
    }
    // Cancelled before the transport closes, so a step that fails on the closed transport ends the
    // job as cancelled, with no error key.
    if (current != nullptr)
        current->cancel();
    // A step in progress fails at once on a closed transport.
    if (m_usbAccess != nullptr)
        m_usbAccess->close();
    if (current != nullptr)
    {
        current->waitForThreadToExit(-1);
        current.reset();
    }
    m_retiredSessions.clear();
    // Cleared after the join, since setUsbAccess() refuses while a job is counted, and before the
    // transport it points to is freed.
    if (UsbSession::getUsbAccess() == m_usbAccess.get())
        UsbSession::setUsbAccess(nullptr);
    m_usbAccess.reset();
}

bool UsbSessionManager::setAccessMode(int mode)
{
    if (isSessionRunning())
        return false;
    if (m_usbAccess != nullptr && mode == m_accessMode)
        return true;
    if (mode != accessModeDirectUsb)
        return false;

    UsbAccessFactory factory;
    {
        const std::lock_guard<std::mutex> lock(factoryMutex());
        factory = installedFactory();
    }
    const juce::ScopedLock lock(m_lock);
    if (m_usbAccess != nullptr)
    {
        // Jobs must lose the old transport before it is destroyed. If a job is still counted, the
        // call is refused and everything stays as it was.
        if (!UsbSession::setUsbAccess(nullptr))
            return false;
        m_usbAccess.reset();
        m_portOpen.store(false);
    }
    m_accessMode = mode;
    if (factory)
        m_usbAccess = factory(instrumentProductId);
    if (m_usbAccess == nullptr)
        return false;
    UsbSession::setUsbAccess(m_usbAccess.get());
    return true;
}

// Fails in two ways: false when no transport could be made, an exception when the device would not
// open.
bool UsbSessionManager::openUsbPort()
{
    if (m_usbAccess == nullptr && !setAccessMode(accessModeDirectUsb))
        return false;
    if (m_portOpen.load())
        return true;
    const int code = m_usbAccess->open();
    if (code != UsbAccess::opened)
        throw exceptionOfOpenCode(code);
    m_portOpen.store(true);
    return true;
}

bool UsbSessionManager::openAttachedInstrument()
{
    // Unlike in openUsbPort(), a failed open is silent here and gives just false.
    if (m_usbAccess == nullptr || m_portOpen.load() || m_usbAccess->open() != UsbAccess::opened)
        return false;
    m_portOpen.store(true);
    m_instrumentMayWait.store(false);
    broadcastMessage(new ApplicationMessage(MessageDeviceChanged, 1), this);
    return true;
}

bool UsbSessionManager::isUsbPortValid() const
{
    return m_usbAccess != nullptr && m_usbAccess->isValid();
}

bool UsbSessionManager::isSessionRunning() const
{
    const juce::ScopedLock lock(m_lock);
    // True from just before the thread starts until handleMessage() takes the end event, so it can
    // stay true for a moment after the thread has finished.
    return m_currentSession != nullptr && m_currentStarted && !m_currentEndRelayed;
}

UsbSession* UsbSessionManager::getCurrentSession() const
{
    const juce::ScopedLock lock(m_lock);
    return m_currentSession.get();
}

void UsbSessionManager::retire(std::unique_ptr<UsbSession> session)
{
    if (session == nullptr)
        return;
    session->removeListener(this);
    // Its end was relayed, so only the return from its thread is left.
    session->waitForThreadToExit(-1);
    // While handleMessage() is calling listeners, one of them may start a new job and so retire
    // the one whose pointer the others are still to get. It is then kept until the delivery is
    // over; otherwise it is destroyed on return.
    if (m_deliveryDepth > 0)
        m_retiredSessions.push_back(std::move(session));
}

bool UsbSessionManager::startSession(std::unique_ptr<UsbSession> session, bool requireOpenPort)
{
    if (session == nullptr || isSessionRunning())
        return false;
    if (m_usbAccess == nullptr)
        setAccessMode(accessModeDirectUsb);
    if (requireOpenPort && !m_portOpen.load())
        return false;

    std::unique_ptr<UsbSession> old;
    UsbSession* started = session.get();
    {
        const juce::ScopedLock lock(m_lock);
        old = std::move(m_currentSession);
        m_currentSession = std::move(session);
        m_currentStarted = false;
        m_currentEndRelayed = false;
    }
    retire(std::move(old));
    started->addListener(this);

    const bool wasOpen = m_portOpen.load();
    // An exception from openUsbPort() goes on to the caller. m_currentStarted is still false then,
    // so no job counts as running and the next startSession() replaces this one.
    if (!requireOpenPort && !openUsbPort())
    {
        started->setErrorMessageKey("Error_UsbFailedToOpenUsbPort");
        {
            const juce::ScopedLock lock(m_lock);
            // Marked as started although no thread runs: listeners get the end through the same
            // posted event, and until then the job counts as running.
            m_currentStarted = true;
        }
        sessionEnded(started, false);
        return false;
    }

    // An instrument the job opened itself is shown before the job talks to it.
    if (!wasOpen && m_portOpen.load())
        broadcastMessage(new ApplicationMessage(MessageDeviceChanged, 1), this);
    {
        const juce::ScopedLock lock(m_lock);
        // Set before the thread starts, so there is no moment in which the job works while
        // isSessionRunning() says false.
        m_currentStarted = true;
    }
    if (!started->executeInThread())
    {
        started->setErrorMessageKey("Error_UnknownError");
        sessionEnded(started, false);
        return false;
    }
    return true;
}

void UsbSessionManager::cancel(int timeOutMilliseconds)
{
    // Held so that startSession() cannot swap the job out and destroy it during the call.
    const juce::ScopedLock lock(m_lock);
    if (m_currentSession != nullptr)
        m_currentSession->cancel(timeOutMilliseconds);
}

void UsbSessionManager::addListener(UsbSessionListener* listener)
{
    m_listeners.addIfNotAlreadyThere(listener);
}

void UsbSessionManager::removeListener(UsbSessionListener* listener)
{
    m_listeners.removeAllInstancesOf(listener);
}

void UsbSessionManager::sendParameterChangeMessage(int a, int b, int c)
{
    if (isSessionRunning())
        return;
    if (m_usbAccess == nullptr || !m_usbAccess->isOpened())
        return;
    if (!m_parameterChangeEnabled || !m_parameterChangeEnabled())
        return;

    const int channel = m_globalMidiChannel ? m_globalMidiChannel() : 0;

    SysExCommand change(SysExCommand::ParameterChange);
    change.setChannel(channel);
    change.setParameter(SysExCommand::Value4, a);
    change.setParameter(SysExCommand::Value5, b);
    change.setParameter(SysExCommand::Value6, c);
    // Written on the message thread, outside the manager lock, bounded by the
    // write time-out. No reply is awaited; a failed send is not reported.
    m_usbAccess->sendCommand(change, 0, nullptr);
}

void UsbSessionManager::setParameterChangeSource(std::function<bool()> isEnabled,
                                                 std::function<int()> globalMidiChannel)
{
    m_parameterChangeEnabled = std::move(isEnabled);
    m_globalMidiChannel = std::move(globalMidiChannel);
}

void UsbSessionManager::relay(RelayedEvent event)
{
    // The event carries its kind alone; progress, status and result wait in the fields under
    // m_relayLock.
    postMessage(new ApplicationMessage(MessageUsbSessionEvent, event));
}

void UsbSessionManager::sessionAboutToStart(UsbSession*)
{
    relay(relayedStart);
}

void UsbSessionManager::sessionProgressUpdated(UsbSession*, double progress)
{
    {
        const juce::ScopedLock lock(m_relayLock);
        // The latest value wins: with 0.1, 0.2 and 0.3 stored before the first event is handled,
        // listeners hear three updates, all with 0.3.
        m_relayedProgress = progress;
    }
    relay(relayedProgress);
}

void UsbSessionManager::sessionStatusStringUpdated(UsbSession*, const juce::String& status)
{
    {
        const juce::ScopedLock lock(m_relayLock);
        m_relayedStatus = status;
    }
    relay(relayedStatus);
}

void UsbSessionManager::explainEnd(UsbSession& session, bool succeeded)
{
    auto* access = m_usbAccess.get();
    const auto rawDataWait = access != nullptr ? access->takeRawDataWait() : UsbAccess::RawDataWait::unknown;
    if (succeeded)
    {
        m_instrumentMayWait.store(false);
        return;
    }
    const auto key = session.getErrorMessageKey();
    if (access != nullptr && access->wasDisconnected())
    {
        // Plugged in again, the instrument starts afresh.
        m_instrumentMayWait.store(false);
        if (key.isNotEmpty())
            session.setErrorMessageKey(key, disconnectedDetailKey);
        return;
    }
    // A cancelled job has no key, but what it left unsent still leaves the
    // instrument waiting. One that answered an awaited reply since waits for
    // nothing.
    if (rawDataWait == UsbAccess::RawDataWait::mayWait)
        m_instrumentMayWait.store(true);
    else if (rawDataWait == UsbAccess::RawDataWait::answering)
        m_instrumentMayWait.store(false);
    // The detail needs an instrument that may be waiting and an end that fits. Say job A fails
    // with mayWait: the flag goes up and A gets the detail. Job B then ends with Error_UsbTimeout
    // and an unknown state: the flag still stands and B gets it too. A job C that ends in the
    // unknown state with some other key does not.
    if (!m_instrumentMayWait.load() ||
        (rawDataWait != UsbAccess::RawDataWait::mayWait && !endedUnansweredByTheInstrument(key)))
        return;
    if (session.getErrorDetailKey().isEmpty())
        session.setErrorMessageKey(key, rawDataWaitDetailKey);
}

void UsbSessionManager::sessionEnded(UsbSession* session, bool succeeded)
{
    // Done before the event is posted, so listeners on the message thread find the finished error
    // and detail keys.
    if (session != nullptr)
        explainEnd(*session, succeeded);
    {
        const juce::ScopedLock lock(m_relayLock);
        m_relayedResult = succeeded;
    }
    relay(relayedEnd);
}

void UsbSessionManager::handleMessage(const juce::Message& message)
{
    const auto* posted = dynamic_cast<const ApplicationMessage*>(&message);
    if (posted == nullptr || posted->getId() != MessageUsbSessionEvent)
        return;

    UsbSession* current = nullptr;
    {
        const juce::ScopedLock lock(m_lock);
        current = m_currentSession.get();
        // Set before the listeners are called, so one of them may start the next job from its
        // sessionEnded().
        if (posted->getParam2() == relayedEnd)
            m_currentEndRelayed = true;
    }
    double progress = 0.0;
    juce::String status;
    bool result = false;
    {
        const juce::ScopedLock lock(m_relayLock);
        progress = m_relayedProgress;
        status = m_relayedStatus;
        result = m_relayedResult;
    }

    const bool jobEnded = posted->getParam2() == relayedEnd;
    ++m_deliveryDepth;
    // A copy, because listeners may add or remove some during the calls. One removed meanwhile is
    // skipped by the test below, and one added hears from the next event on.
    const auto listeners = m_listeners;
    for (auto* listener : listeners)
    {
        if (!m_listeners.contains(listener))
            continue;
        switch (posted->getParam2())
        {
        case relayedStart:
            listener->sessionAboutToStart(current);
            break;
        case relayedProgress:
            listener->sessionProgressUpdated(current, progress);
            break;
        case relayedStatus:
            listener->sessionStatusStringUpdated(current, status);
            break;
        case relayedEnd:
            listener->sessionEnded(current, result);
            break;
        default:
            break;
        }
    }
    // A listener that runs a message loop of its own can bring a second event in here, at depth 2.
    // The retired jobs are freed by the outermost delivery, when no loop here still holds a
    // pointer to them.
    if (--m_deliveryDepth == 0)
        m_retiredSessions.clear();
    // If a listener has started another job by now, the flag stays up and the open waits for that
    // job's end.
    if (jobEnded && m_openWhenJobEnds && !isSessionRunning())
    {
        m_openWhenJobEnds = false;
        openAttachedInstrument();
    }
}

void UsbSessionManager::deviceChanged()
{
    if (m_usbAccess == nullptr)
        return;
    if (m_portOpen.load())
    {
        // The open instrument is still there, so the change does not concern it.
        if (m_usbAccess->isValid())
            return;
        m_usbAccess->close();
        m_portOpen.store(false);
        m_instrumentMayWait.store(false);
        broadcastMessage(new ApplicationMessage(MessageDeviceChanged, 0), this);
    }
    // Another instrument still attached is opened at once, as one plugged in:
    // the lamp shows it before a job can reach it. A job that runs keeps the
    // instrument it began with, so the open waits for the job's end.
    if (isSessionRunning())
    {
        m_openWhenJobEnds = true;
        return;
    }
    openAttachedInstrument();
}
