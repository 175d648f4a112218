/*
 * Listens on its own X connection for windows that are created, moved, mapped or removed directly
 * under the root window. The constructor subscribes, and next() takes one event at a time off the
 * queue and records the area it tells of. The searches and forget() all read through next(), so
 * the recorded areas stay current even for events a search passes over. An event is consumed once,
 * so a search sees only what earlier calls left queued. The placement queries ask the server
 * directly instead.
 */
#include "tests/app/TopLevelEvents.h"

#include <poll.h>

// Last: its macros (None, Bool) would clash with names in the headers above.
#include <X11/Xlib.h>

namespace vxtest
{
namespace
{
Display* asDisplay(void* display)
{
    return static_cast<Display*>(display);
}
} // namespace

TopLevelEvents::TopLevelEvents() : m_display(XOpenDisplay(nullptr))
{
    if (auto* display = asDisplay(m_display))
    {
        XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
        // The round trip makes sure the server has the subscription before the constructor
        // returns, so a window mapped right afterwards is reported.
        XSync(display, False);
    }
}

TopLevelEvents::~TopLevelEvents()
{
    if (m_display != nullptr)
        XCloseDisplay(asDisplay(m_display));
}

void TopLevelEvents::forget()
{
    auto* display = asDisplay(m_display);
    // Brings in the events the server has already sent, so that the loop below drains them too.
    XSync(display, False);
    XEvent event;
    while (XPending(display) > 0)
        next(&event, 0);
}

unsigned long TopLevelEvents::nextPopUpMapped(int timeoutMs)
{
    XEvent event;
    while (next(&event, timeoutMs))
        if (event.type == MapNotify && event.xmap.override_redirect)
            return event.xmap.window;
    return 0;
}

bool TopLevelEvents::goesWithin(unsigned long window, int timeoutMs)
{
    XEvent event;
    // The subscription covers direct children of the root, so the unmapping of a window inside a
    // frame is not heard here.
    while (next(&event, timeoutMs))
        if ((event.type == UnmapNotify && event.xunmap.window == window) ||
            (event.type == DestroyNotify && event.xdestroywindow.window == window))
            return true;
    return false;
}

juce::Rectangle<int> TopLevelEvents::screenAreaOf(unsigned long window) const
{
    auto* display = asDisplay(m_display);
    XWindowAttributes attributes{};
    Window child = 0;
    int x = 0, y = 0;
    // The attributes' own position is relative to the parent, which may be a frame, so the
    // window's origin is translated to root coordinates.
    if (XGetWindowAttributes(display, window, &attributes) == 0 ||
        !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        return {};
    return {x, y, attributes.width, attributes.height};
}

juce::Rectangle<int> TopLevelEvents::mappedAreaOf(unsigned long window) const
{
    const auto found = m_mappedAreas.find(window);
    return found != m_mappedAreas.end() ? found->second : juce::Rectangle<int>();
}

TopLevelEvents::Placement TopLevelEvents::placementOf(unsigned long window) const
{
    auto* display = asDisplay(m_display);
    const auto root = DefaultRootWindow(display);
    XGrabServer(display);
    Placement placement;
    for (Window current = window;;)
    {
        Window rootOut = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, current, &rootOut, &parent, &children, &count) == 0)
            break;
        if (children != nullptr)
            XFree(children);
        if (parent == root)
        {
            placement = {screenAreaOf(window), screenAreaOf(current)};
            break;
        }
        current = parent;
    }
    XUngrabServer(display);
    // Pushes the ungrab out at once: left in the output buffer, it would keep the display's other
    // clients waiting.
    XSync(display, False);
    return placement;
}

bool TopLevelEvents::isViewable(unsigned long window) const
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(asDisplay(m_display), window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

bool TopLevelEvents::next(void* event, int timeoutMs)
{
    auto* display = asDisplay(m_display);
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (XPending(display) == 0)
    {
        const auto now = juce::Time::getMillisecondCounter();
        if (now >= end)
            return false;
        // Sleeps until the connection has data or the rest of the time is up. The loop then checks
        // again, as poll can return early and the data need not be an event.
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(end - now));
    }
    auto& next = *static_cast<XEvent*>(event);
    XNextEvent(display, &next);
    if (next.type == CreateNotify && next.xcreatewindow.parent == DefaultRootWindow(display))
    {
        const auto& created = next.xcreatewindow;
        m_areas[created.window] = {created.x, created.y, created.width, created.height};
    }
    else if (next.type == ConfigureNotify && next.xconfigure.event == DefaultRootWindow(display))
    {
        const auto& configured = next.xconfigure;
        m_areas[configured.window] = {configured.x, configured.y, configured.width, configured.height};
    }
    else if (next.type == MapNotify && next.xmap.event == DefaultRootWindow(display))
    {
        // A copy, since later configure events overwrite m_areas: a window created at 1x1,
        // configured to 200x120 and then mapped keeps 200x120 here.
        m_mappedAreas[next.xmap.window] = m_areas[next.xmap.window];
    }
    return true;
}
} // namespace vxtest
