// The window system's display is reached through its own X11 declarations.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "platform/linux/x11/QueuedEventWaker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/linux/x11/EventQueueHook.h"

namespace
{
::Display* windowSystemDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}
} // namespace

QueuedEventWaker::QueuedEventWaker()
{
    if (auto* display = windowSystemDisplay())
        m_hook = std::make_unique<EventQueueHook>(display, &QueuedEventWaker::eventQueued, this);
}

QueuedEventWaker::~QueuedEventWaker()
{
    // Once the hook is gone no thread can ask for another look.
    m_hook.reset();
    cancelPendingUpdate();
}

void QueuedEventWaker::eventQueued(void* waker)
{
    static_cast<QueuedEventWaker*>(waker)->triggerAsyncUpdate();
}

void QueuedEventWaker::handleAsyncUpdate()
{
    wakeIfEventsWait();
}

bool QueuedEventWaker::wakeIfEventsWait()
{
    auto* display = windowSystemDisplay();
    auto* peer = juce::ComponentPeer::getNumPeers() > 0 ? juce::ComponentPeer::getPeer(0) : nullptr;
    if (display == nullptr || peer == nullptr)
        return false;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    if (XEventsQueued(display, QueuedAlready) == 0)
        return false;
    if (m_wakeAtom == 0)
        m_wakeAtom = XInternAtom(display, kWakeAtomName, False);
    XEvent wake = {};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = reinterpret_cast<::Window>(peer->getNativeHandle());
    wake.xclient.message_type = m_wakeAtom;
    wake.xclient.format = 32;
    // Without an event mask the server gives the event to the window's own
    // connection, which is the window system's.
    XSendEvent(display, wake.xclient.window, False, NoEventMask, &wake);
    XFlush(display);
    return true;
}
