#include "tests/app/X11Windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vxtest
{
namespace
{
Display* asDisplay(void* display)
{
    return static_cast<Display*>(display);
}

/** The program's windows come and go while the tree is searched: a window
    that is gone by the time it is asked makes that request fail, nothing more
    (Xlib's default handler would end the test process). */
int ignoreError(Display*, XErrorEvent*)
{
    return 0;
}

juce::String textProperty(Display* display, Window window, const char* name)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, name, False);
    if (XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &type, &format, &count,
                           &remaining, &data) != Success ||
        data == nullptr)
        return {};
    const auto text =
        format == 8 ? juce::String::fromUTF8(reinterpret_cast<const char*>(data), static_cast<int>(count))
                    : juce::String();
    XFree(data);
    return text;
}

juce::String windowTitle(Display* display, Window window)
{
    const auto netTitle = textProperty(display, window, "_NET_WM_NAME");
    return netTitle.isNotEmpty() ? netTitle : textProperty(display, window, "WM_NAME");
}

Window search(Display* display, Window parent, const juce::String& title)
{
    if (windowTitle(display, parent) == title)
        return parent;
    Window root = 0, parentOut = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &root, &parentOut, &children, &count) == 0)
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
        found = search(display, children[i], title);
    if (children != nullptr)
        XFree(children);
    return found;
}
} // namespace

X11Windows::X11Windows() : m_display(XOpenDisplay(nullptr))
{
    XSetErrorHandler(ignoreError);
    // A bare X server has none of a window manager's atoms; programs that look
    // them up only if they exist would otherwise never learn the close request.
    if (auto* display = asDisplay(m_display))
        for (const char* name : {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING",
                                 "_NET_WM_NAME", "UTF8_STRING"})
            XInternAtom(display, name, False);
}

X11Windows::~X11Windows()
{
    if (m_display != nullptr)
        XCloseDisplay(asDisplay(m_display));
}

unsigned long X11Windows::findWindow(const juce::String& title) const
{
    auto* display = asDisplay(m_display);
    return search(display, DefaultRootWindow(display), title);
}

void X11Windows::requestClose(unsigned long window) const
{
    auto* display = asDisplay(m_display);
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}
} // namespace vxtest
