/*
 * Asks an X display about its windows and sends them close requests. Windows are found by walking
 * the tree from the root and matching titles; their other details are read from properties and
 * attributes, afresh on each call. Watching is the part with memory: after watchMaps() the server
 * queues events, and takeMappedWindows() replays them against m_places, which carries each
 * top-level window's last area and mapped state from one call to the next. Windows may vanish
 * between two requests, so the queries treat a failed request as an empty answer.
 */
#include "tests/app/X11Windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <vector>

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
    // Passing False creates the atom if the server lacks it, so it is valid even where no window
    // has the property yet.
    const Atom property = XInternAtom(display, name, False);
    // The length counts 32-bit units, so at most 4096 bytes of text are read and a longer title is
    // cut.
    if (XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &type, &format, &count,
                           &remaining, &data) != Success ||
        data == nullptr)
        return {};
    // Only 8-bit items are text; a property of another format gives an empty string, but its data
    // must still be freed.
    const auto text =
        format == 8 ? juce::String::fromUTF8(reinterpret_cast<const char*>(data), static_cast<int>(count))
                    : juce::String();
    XFree(data);
    return text;
}

juce::String windowTitle(Display* display, Window window)
{
    // The UTF-8 title is preferred; WM_NAME serves programs that set only the older property.
    const auto netTitle = textProperty(display, window, "_NET_WM_NAME");
    return netTitle.isNotEmpty() ? netTitle : textProperty(display, window, "WM_NAME");
}

/** Whether the display shows the window: it and every window above it are
    mapped. A window is titled before it is shown, and a click at it then
    lands on whatever lies below. */
bool isViewable(Display* display, Window window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// Walks the tree depth first, adding a parent before its children. It descends whether or not the
// parent matched, so a titled frame and the window inside it can both be found. The title is
// compared as a prefix, and a default-constructed one matches every viewable window.
void search(Display* display, Window parent, const juce::String& title, juce::Array<unsigned long>& found)
{
    if (windowTitle(display, parent).startsWith(title) && isViewable(display, parent))
        found.add(parent);
    Window root = 0, parentOut = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &root, &parentOut, &children, &count) == 0)
        return;
    for (unsigned int i = 0; i < count; ++i)
        search(display, children[i], title, found);
    if (children != nullptr)
        XFree(children);
}

/** The 32-bit items of a window property, or none. */
std::vector<unsigned long> longProperty(Display* display, Window window, Atom property, long maxItems = 1024)
{
    std::vector<unsigned long> items;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // None comes from a lookup that did not create the atom: the server does not know the name, so
    // no window can carry the property.
    if (property == None ||
        XGetWindowProperty(display, window, property, 0, maxItems, False, AnyPropertyType, &type, &format,
                           &count, &remaining, &data) != Success ||
        data == nullptr)
        return items;
    if (format == 32)
    {
        // Xlib delivers 32-bit items as longs, which take 8 bytes each on 64-bit Linux; reading
        // them as 32-bit integers would split each item in two.
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    XFree(data);
    return items;
}
} // namespace

X11Windows::X11Windows(const char* displayName) : m_display(XOpenDisplay(displayName))
{
    // The handler applies to the whole process, so it also covers other Xlib connections opened in
    // the same test.
    XSetErrorHandler(ignoreError);
}

X11Windows::~X11Windows()
{
    if (m_display != nullptr)
        XCloseDisplay(asDisplay(m_display));
}

unsigned long X11Windows::findWindow(const juce::String& title) const
{
    // The first match in tree order wins, which among siblings is the lowest in the stacking
    // order, as XQueryTree lists children from bottom to top.
    const auto found = findWindows(title);
    return found.isEmpty() ? 0 : found.getFirst();
}

juce::Array<unsigned long> X11Windows::findWindows(const juce::String& title) const
{
    auto* display = asDisplay(m_display);
    juce::Array<unsigned long> found;
    search(display, DefaultRootWindow(display), title, found);
    return found;
}

juce::Array<unsigned long> X11Windows::shownWindowsOf(int processId) const
{
    auto* display = asDisplay(m_display);
    juce::Array<unsigned long> found;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return found;
    for (unsigned int i = 0; i < count; ++i)
    {
        // Only the root's direct children are asked: a window held inside a window manager's frame
        // is not counted. A window without a process property reads as process 0.
        if (isViewable(display, children[i]) && processOf(children[i]) == processId)
            found.add(children[i]);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

juce::String X11Windows::titleOf(unsigned long window) const
{
    return window != 0 ? windowTitle(asDisplay(m_display), window) : juce::String();
}

std::pair<int, int> X11Windows::sizeOf(unsigned long window) const
{
    XWindowAttributes attributes{};
    if (window == 0 || XGetWindowAttributes(asDisplay(m_display), window, &attributes) == 0)
        return {};
    return {attributes.width, attributes.height};
}

WindowSizeLimits X11Windows::sizeLimitsOf(unsigned long window) const
{
    XSizeHints hints{};
    long supplied = 0;
    if (window == 0 || XGetWMNormalHints(asDisplay(m_display), window, &hints, &supplied) == 0)
        return {};
    WindowSizeLimits limits;
    // A program may set one limit without the other; a limit whose flag is missing keeps the
    // default of the result.
    if ((hints.flags & PMinSize) != 0)
    {
        limits.minimumWidth = hints.min_width;
        limits.minimumHeight = hints.min_height;
    }
    if ((hints.flags & PMaxSize) != 0)
    {
        limits.maximumWidth = hints.max_width;
        limits.maximumHeight = hints.max_height;
    }
    return limits;
}

std::pair<int, int> X11Windows::frameOf(unsigned long window) const
{
    auto* display = asDisplay(m_display);
    const auto extents = longProperty(display, window, XInternAtom(display, "_NET_FRAME_EXTENTS", True), 4);
    if (extents.size() != 4)
        return {};
    // The property's order is left, right, top, bottom, so 4, 4, 24, 4 gives 8 across and 28 down.
    return {static_cast<int>(extents[0] + extents[1]), static_cast<int>(extents[2] + extents[3])};
}

unsigned long X11Windows::focusedWindow() const
{
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(asDisplay(m_display), &focused, &revert);
    // PointerRoot is a special value meaning that the focus follows the pointer, not a window; it
    // is reported as 0, like no focus at all.
    return focused == PointerRoot ? 0 : focused;
}

bool X11Windows::atomExists(const char* name) const
{
    // True looks the name up without creating it; otherwise the question itself would make the
    // answer yes.
    return XInternAtom(asDisplay(m_display), name, True) != None;
}

juce::StringArray X11Windows::protocolsOf(unsigned long window) const
{
    auto* display = asDisplay(m_display);
    juce::StringArray names;
    for (const auto atom : longProperty(display, window, XInternAtom(display, "WM_PROTOCOLS", True)))
        if (atom != None)
            if (char* name = XGetAtomName(display, atom))
            {
                names.add(name);
                XFree(name);
            }
    return names;
}

std::pair<juce::String, juce::String> X11Windows::classOf(unsigned long window) const
{
    XClassHint hint = {};
    if (XGetClassHint(asDisplay(m_display), window, &hint) == 0)
        return {};
    // Xlib allocated both strings, so they are copied before being freed.
    std::pair<juce::String, juce::String> names{juce::String::fromUTF8(hint.res_name),
                                                juce::String::fromUTF8(hint.res_class)};
    XFree(hint.res_name);
    XFree(hint.res_class);
    return names;
}

WindowIcon X11Windows::iconOf(unsigned long window) const
{
    // Width, height, then the pixels, one 32-bit item each (which Xlib hands
    // over as longs); more icons may follow.
    auto* display = asDisplay(m_display);
    // The limit includes the two size items: a 1024x1024 icon needs 1048578 items, two more than
    // are read, and so comes back empty.
    const auto items = longProperty(display, window, XInternAtom(display, "_NET_WM_ICON", True), 1 << 20);
    // The bound on each side comes before the product, which then stays at or below 16777216 and
    // cannot overflow.
    if (items.size() < 2 || items[0] == 0 || items[1] == 0 || items[0] > 4096 || items[1] > 4096 ||
        items.size() < 2 + items[0] * items[1])
        return {};
    WindowIcon icon{static_cast<int>(items[0]), static_cast<int>(items[1]), {}};
    for (size_t i = 0; i < items[0] * items[1]; ++i)
        icon.argb.push_back(static_cast<juce::uint32>(items[2 + i]));
    return icon;
}

int X11Windows::processOf(unsigned long window) const
{
    auto* display = asDisplay(m_display);
    const auto items = longProperty(display, window, XInternAtom(display, "_NET_WM_PID", True));
    return items.empty() ? 0 : static_cast<int>(items.front());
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
    // With an empty event mask the server delivers the message to the client that created the
    // window. This is only a request: the program decides when to close, so callers have to wait
    // for the result.
    XSendEvent(display, window, False, NoEventMask, &event);
    // No reply is awaited, so without the flush the message could stay in the output buffer.
    XFlush(display);
}

// Has to run before the windows of interest appear: earlier maps are not queued, and the sync
// ensures the subscription is in force on return.
void X11Windows::watchMaps()
{
    auto* display = asDisplay(m_display);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
}

juce::Array<MappedWindow> X11Windows::takeMappedWindows()
{
    auto* display = asDisplay(m_display);
    const auto root = DefaultRootWindow(display);
    juce::Array<MappedWindow> mapped;
    // Adds an entry with the area as of the event, but looks up the title only now. A window
    // destroyed in the meantime is still listed, marked gone and without a title.
    const auto note = [&](Window window, const Place& place, bool moved)
    {
        XWindowAttributes attributes = {};
        const bool gone = XGetWindowAttributes(display, window, &attributes) == 0;
        juce::String title;
        if (!gone)
        {
            // A window manager's frame has no title: the window it holds has.
            juce::Array<unsigned long> titled;
            search(display, window, {}, titled);
            for (const auto inner : titled)
                if ((title = windowTitle(display, inner)).isNotEmpty())
                    break;
        }
        mapped.add({window, gone, title, place.x, place.y, place.width, place.height, moved});
    };
    // Collects what the server has sent so far; the loop then ends once the queue is empty instead
    // of waiting for more.
    XSync(display, False);
    while (XPending(display) > 0)
    {
        XEvent event = {};
        XNextEvent(display, &event);
        if (event.type == CreateNotify && event.xcreatewindow.parent == root)
        {
            const auto& created = event.xcreatewindow;
            m_places[created.window] = {created.x, created.y, created.width, created.height, false};
        }
        else if (event.type == ConfigureNotify && event.xconfigure.event == root)
        {
            const auto& configured = event.xconfigure;
            auto& place = m_places[configured.window];
            const Place now{configured.x, configured.y, configured.width, configured.height, place.mapped};
            // Configure events also come for mere restacking, so only a changed area counts: a
            // mapped window going from x 10 to x 50 is noted again as moved, one raised in place
            // is not.
            const bool changed = now.x != place.x || now.y != place.y || now.width != place.width ||
                                 now.height != place.height;
            place = now;
            if (place.mapped && changed)
                note(configured.window, place, true);
        }
        else if (event.type == MapNotify && event.xmap.event == root)
        {
            auto& place = m_places[event.xmap.window];
            place.mapped = true;
            note(event.xmap.window, place, false);
        }
        else if (event.type == UnmapNotify && event.xunmap.event == root)
        {
            // The area is kept for a later map, while changes made when hidden are recorded but
            // not noted.
            m_places[event.xunmap.window].mapped = false;
        }
        else if ((event.type == DestroyNotify && event.xdestroywindow.event == root) ||
                 (event.type == ReparentNotify && event.xreparent.event == root &&
                  event.xreparent.parent != root))
        {
            // A window reparented into a frame is no longer top level; the frame has its own
            // entry. Dropping destroyed windows also keeps a reused id from inheriting an old
            // area.
            m_places.erase(event.type == DestroyNotify ? event.xdestroywindow.window
                                                       : event.xreparent.window);
        }
    }
    return mapped;
}
} // namespace vxtest
