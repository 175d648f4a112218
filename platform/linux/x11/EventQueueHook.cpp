#include "platform/linux/x11/EventQueueHook.h"

#include <array>

// Xlib's extension interface, whose macros (min, max and more) follow every standard header.
#include <X11/Xlibint.h>
#include <X11/Xproto.h>

namespace
{
using Converter = Bool (*)(Display*, XEvent*, xEvent*);

// Event types 0 and 1 are errors and replies; the rest index the display's converters.
constexpr int kFirstEventType = 2;
constexpr int kEventTypes = 128;

// Written and read only with the display locked.
std::array<Converter, kEventTypes> replaced{};
EventQueueHook::Callback callback = nullptr;
void* callbackContext = nullptr;

Bool convertAndTell(Display* display, XEvent* event, xEvent* wire)
{
    const int type = wire->u.u.type & 0x7f;
    const Converter convert = replaced[static_cast<size_t>(type)];
    const Bool queued = convert != nullptr && convert(display, event, wire);
    if (queued && callback != nullptr)
        callback(callbackContext);
    return queued;
}
} // namespace

EventQueueHook::EventQueueHook(_XDisplay* display, Callback onQueued, void* context) : m_display(display)
{
    if (m_display == nullptr)
        return;
    XLockDisplay(m_display);
    callback = onQueued;
    callbackContext = context;
    for (int type = kFirstEventType; type < kEventTypes; ++type)
        replaced[static_cast<size_t>(type)] = XESetWireToEvent(m_display, type, convertAndTell);
    XUnlockDisplay(m_display);
}

EventQueueHook::~EventQueueHook()
{
    if (m_display == nullptr)
        return;
    XLockDisplay(m_display);
    for (int type = kFirstEventType; type < kEventTypes; ++type)
    {
        auto& original = replaced[static_cast<size_t>(type)];
        // An extension that set its converter after the hook keeps it.
        const Converter current = XESetWireToEvent(m_display, type, original);
        if (current != convertAndTell)
            XESetWireToEvent(m_display, type, current);
        original = nullptr;
    }
    callback = nullptr;
    callbackContext = nullptr;
    XUnlockDisplay(m_display);
}
