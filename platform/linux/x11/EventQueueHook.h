#pragma once

struct _XDisplay;

/** Tells when Xlib puts an event into a display's queue, whichever call read
    it from the connection: the window system's reader or a round trip made
    anywhere else.

    It takes the place of the display's converters from the wire form of
    events, calls the one it replaced and, for an event that was queued,
    the given function. That function runs on the thread that read the event,
    with the display locked: it may only note the fact (no X call). One hook
    at a time; it ends before the display closes, giving back the converters
    that nothing has replaced meanwhile. */
class EventQueueHook
{
public:
    using Callback = void (*)(void* context);

    EventQueueHook(_XDisplay* display, Callback callback, void* context);
    ~EventQueueHook();
    EventQueueHook(const EventQueueHook&) = delete;
    EventQueueHook& operator=(const EventQueueHook&) = delete;

private:
    _XDisplay* m_display;
};
