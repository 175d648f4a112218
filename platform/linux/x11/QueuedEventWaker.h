#pragma once

#include <juce_events/juce_events.h>
#include <memory>

class EventQueueHook;

/** Lets the window system handle the X events that Xlib has already read.

    The window system reads its connection to the X server when the
    connection's socket has data. A round trip made outside that reader
    (closing a window waits for the server) moves the events that came
    meanwhile, among them the request to repaint what the closed window
    covered, from the socket into Xlib's queue, where they wait until
    something else arrives. Under a window manager something always does; on
    a bare X server a closed drop-down list or dialog stays drawn until the
    pointer moves.

    While it lives, every event Xlib queues posts a look at that queue to the
    message thread (one at a time); when events still wait there once the
    message thread gets to it, it sends one of the program's own windows an
    event that means nothing, whose arrival makes the window system read the
    queue. Nothing runs while no event arrives. */
class QueuedEventWaker : private juce::AsyncUpdater
{
public:
    /** Starts looking; the window system must have opened its display. */
    QueuedEventWaker();
    ~QueuedEventWaker() override;
    QueuedEventWaker(const QueuedEventWaker&) = delete;
    QueuedEventWaker& operator=(const QueuedEventWaker&) = delete;

    /** Looks once: true when events waited and the wake was sent. */
    bool wakeIfEventsWait();

    /** The type of the wake event, which the window system ignores. */
    static constexpr const char* kWakeAtomName = "VXGBX_QUEUED_EVENT_WAKE";

private:
    void handleAsyncUpdate() override;
    static void eventQueued(void* waker);

    std::unique_ptr<EventQueueHook> m_hook;
    unsigned long m_wakeAtom = 0;
};
