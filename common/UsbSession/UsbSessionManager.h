#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include <juce_events/juce_events.h>

#include "common/UsbSession/DeviceChangeNotifierListener.h"
#include "common/UsbSession/UsbAccess.h"
#include "common/UsbSession/UsbSession.h"
#include "common/UsbSession/UsbSessionListener.h"

/** Owns the one transport to the instrument and the one current job.

    It starts a job only when no other is running, relays every event of the
    job to its own listeners on the message thread (message 29 to itself),
    cancels on request without waiting, sends live parameter changes while no
    job runs, and follows the instrument being plugged in and out (message 28).
    When the open instrument leaves and another is attached, that one is opened
    at once, as one plugged in, unless a job runs: then it is opened when the
    job's end has been relayed, so a job never changes instrument midway. A
    job that opens the port itself tells everyone (message 28) before it runs.

    The transport comes from the factory the application installs
    (setUsbAccessFactory): this library never names a backend. Message thread
    only, except the listener operations, which the job calls on its threads. */
class UsbSessionManager : public UsbSessionListener,
                          public juce::MessageListener,
                          public DeviceChangeNotifierListener
{
public:
    enum AccessMode
    {
        accessModeDirectUsb = 0
    };

    /** The product id of the instrument the transport opens. */
    static constexpr int instrumentProductId = 0x0001;

    using UsbAccessFactory = std::function<std::unique_ptr<UsbAccess>(int productId)>;
    /** The transport factory of every manager built afterwards. */
    static void setUsbAccessFactory(UsbAccessFactory factory);

    /** The relayed events, as the second integer of message 29. */
    enum RelayedEvent
    {
        relayedStart = 0,
        relayedProgress = 1,
        relayedStatus = 2,
        relayedEnd = 3
    };

    UsbSessionManager();
    ~UsbSessionManager() override;

    /** Builds the transport of the mode (only direct USB exists); false while a job runs. */
    bool setAccessMode(int mode);
    int getAccessMode() const { return m_accessMode; }

    /** Opens the transport: true when open; false without a transport; throws
        Exception with the key of the open code when opening fails, with a
        detail key naming the cause where the transport knows it (access
        denied, busy, not an instrument). */
    bool openUsbPort();
    /** The port stays open until the instrument leaves. */
    void closeUsbPort() {}
    /** Whether the transport is opened and usable; false without one. */
    bool isUsbPortValid() const;
    bool isUsbPortOpen() const { return m_portOpen.load(); }
    /** Whether the instrument may still wait for raw data: a write broke inside
        them, or a message that announced them got no reply, and since then no
        job succeeded, no awaited reply came and the instrument did not come or
        go. */
    bool mayInstrumentWaitForData() const { return m_instrumentMayWait.load(); }

    /** The detail key of a failure while the instrument was disconnected. */
    static constexpr const char* disconnectedDetailKey = "Error_UsbDisconnected_Detail";
    /** The detail key of the hint that the instrument may still wait for raw data. */
    static constexpr const char* rawDataWaitDetailKey = "Error_UsbInstrumentMayWaitForData_Detail";

    /** Takes the job over and starts it on its own thread. Refused (false, the job
        deleted) while the current job has not yet had its end relayed. With
        requireOpenPort false the port is opened first: its Exception passes to the
        caller with the job current but not run; without a transport the job ends
        false with "Error_UsbFailedToOpenUsbPort". With requireOpenPort true and
        the port closed, the job is deleted and the result is false. */
    bool startSession(std::unique_ptr<UsbSession> session, bool requireOpenPort = false);
    /** Asks the current job to stop; returns at once. The time-out is not waited. */
    void cancel(int timeOutMilliseconds = 0);
    UsbSession* getCurrentSession() const;
    /** True from a job's start until its end has been relayed. */
    bool isSessionRunning() const;

    /** Listeners that hear the current job's events on the message thread. */
    void addListener(UsbSessionListener* listener);
    void removeListener(UsbSessionListener* listener);

    /** Sends one live parameter change (global channel, parameters 4-6 = a, b, c)
        unless a job runs, the port is closed or "EnableParameterChange" is off. */
    void sendParameterChangeMessage(int a, int b, int c);
    /** What a live parameter change reads of the application: whether the
        user allows them ("EnableParameterChange") and the instrument's global
        MIDI channel. The application installs both; without the first none
        goes out, without the second the channel is 0. */
    void setParameterChangeSource(std::function<bool()> isEnabled, std::function<int()> globalMidiChannel);

    UsbAccess* getUsbAccess() const { return m_usbAccess.get(); }

    void sessionAboutToStart(UsbSession* session) override;
    void sessionProgressUpdated(UsbSession* session, double progress) override;
    void sessionStatusStringUpdated(UsbSession* session, const juce::String& status) override;
    void sessionEnded(UsbSession* session, bool succeeded) override;

    void handleMessage(const juce::Message& message) override;
    void deviceChanged() override;

private:
    /** At a job's end, on its thread: adds the detail that names a disconnection,
        or the hint that the instrument may still wait for raw data, and keeps
        whether it may. While it may, the hint goes with every job that ends
        because the instrument did not answer as asked (a time-out, a missing
        or wrong inquiry reply), as well as with the job that left it waiting. */
    void explainEnd(UsbSession& session, bool succeeded);
    void relay(RelayedEvent event);
    void retire(std::unique_ptr<UsbSession> session);
    /** Opens the port on whatever instrument is attached and, when it opened,
        tells everyone (message 28 with 1); failures stay silent. */
    bool openAttachedInstrument();

    int m_accessMode = accessModeDirectUsb;
    std::function<bool()> m_parameterChangeEnabled;
    std::function<int()> m_globalMidiChannel;
    std::unique_ptr<UsbAccess> m_usbAccess;
    std::atomic<bool> m_portOpen{false};
    /** A device change came while a job ran: the port is opened once its end is relayed. */
    bool m_openWhenJobEnds = false;
    /** Set when a write broke inside raw data or an announcement of raw data
        got no reply; cleared by a job that succeeds, an awaited reply, and when
        the instrument leaves or comes. */
    std::atomic<bool> m_instrumentMayWait{false};

    /** Guards the current job and the transport. Never held while waiting or
        calling listeners. */
    juce::CriticalSection m_lock;
    std::unique_ptr<UsbSession> m_currentSession;
    bool m_currentStarted = false;
    bool m_currentEndRelayed = false;

    juce::Array<UsbSessionListener*> m_listeners;
    int m_deliveryDepth = 0;
    std::vector<std::unique_ptr<UsbSession>> m_retiredSessions;

    /** The latest values heard from the job, handed to the message thread. */
    juce::CriticalSection m_relayLock;
    double m_relayedProgress = 0.0;
    juce::String m_relayedStatus;
    bool m_relayedResult = false;

    JUCE_DECLARE_NON_COPYABLE(UsbSessionManager)
};
