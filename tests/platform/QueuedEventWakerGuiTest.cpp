// The wake of X events left in Xlib's queue: an event that a round trip made
// outside the window system's reader has moved into the queue is handled
// although nothing else arrives.

// The window system's display is reached through its own X11 declarations.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/linux/x11/QueuedEventWaker.h"

namespace
{
::Display* display()
{
    return juce::XWindowSystem::getInstance()->getDisplay();
}

int eventsInXlibsQueue()
{
    juce::XWindowSystemUtilities::ScopedXLock lock;
    return XEventsQueued(display(), QueuedAlready);
}

/** Sends the window an event through the window system's own connection,
    then waits for the server as a window's close does: the round trip reads
    the event into Xlib's queue, and the socket is left empty. */
void queueAnEventFor(juce::Component& window)
{
    juce::XWindowSystemUtilities::ScopedXLock lock;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = reinterpret_cast<::Window>(window.getPeer()->getNativeHandle());
    event.xclient.message_type = XInternAtom(display(), "VXGBX_TEST_NOTHING", False);
    event.xclient.format = 32;
    XSendEvent(display(), event.xclient.window, False, NoEventMask, &event);
    XSync(display(), False);
}

/** Runs the message loop until Xlib's queue is empty or the (generous) time is up. */
bool dispatchUntilTheQueueIsEmpty()
{
    const auto end = juce::Time::getMillisecondCounter() + 60000;
    while (eventsInXlibsQueue() > 0)
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    return true;
}
} // namespace

TEST(QueuedEventWaker, AnEventARoundTripReadIsHandledWithoutFurtherInput)
{
    juce::Component window;
    window.setSize(120, 80);
    window.addToDesktop(0);
    window.setVisible(true);
    ASSERT_NE(window.getPeer(), nullptr);
    QueuedEventWaker waker;
    ASSERT_TRUE(dispatchUntilTheQueueIsEmpty()) << "the window's own events";

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        queueAnEventFor(window);
        ASSERT_GT(eventsInXlibsQueue(), 0) << "the round trip read the event";
        EXPECT_TRUE(dispatchUntilTheQueueIsEmpty()) << "the event waits unread";
    }
}
