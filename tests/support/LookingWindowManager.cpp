/*
 * Plays a minimal window manager for tests: it takes over the root window's map and configure
 * requests, carries them out on a thread of its own and records what each window looks like at the
 * moment it is first mapped. Two connections to the display are used, one by that thread and one
 * for looks asked for by a test, so the two do not mix their requests. The recorded images and
 * their order are shared between the threads under m_lock. When the display or the window
 * manager's role cannot be had, no thread is started, and the destructor takes that as the sign
 * that nothing needs undoing.
 */
#include "tests/support/LookingWindowManager.h"

#include <poll.h>

// Last: its macros (None, Bool) would clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
Display* asDisplay(void* display)
{
    return static_cast<Display*>(display);
}

/** Whether a request failed: another window manager holds the redirect. */
bool g_refused = false;

// Stands in for Xlib's default handler, which would end the process. Error handlers apply to the
// whole process, so the constructor installs this one only around the request that may be refused.
int noteRefusal(Display*, XErrorEvent*)
{
    g_refused = true;
    return 0;
}

/** The window's pixels in the area, read while the server is held (the
    caller holds it); invalid when the window is gone. */
juce::Image readPixels(Display* display, Window window, int x, int y, int width, int height)
{
    // Checked before the casts below, which would turn a negative size into a huge unsigned one.
    if (width <= 0 || height <= 0)
        return {};
    auto* image = XGetImage(display, window, x, y, static_cast<unsigned int>(width),
                            static_cast<unsigned int>(height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    juce::Image pixels(juce::Image::RGB, width, height, false);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels.setPixelAt(
                column, row,
                juce::Colour(static_cast<juce::uint32>(XGetPixel(image, column, row)) | 0xff000000u));
    XDestroyImage(image);
    return pixels;
}

juce::Image readWindow(Display* display, Window window)
{
    XWindowAttributes attributes = {};
    // Reading the pixels of a window that is not viewable is an X error, so its state is asked for
    // first.
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return {};
    return readPixels(display, window, 0, 0, attributes.width, attributes.height);
}
} // namespace

LookingWindowManager::LookingWindowManager()
{
    auto* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    auto* lookDisplay = XOpenDisplay(nullptr);
    if (lookDisplay == nullptr)
    {
        XCloseDisplay(display);
        return;
    }
    const auto root = DefaultRootWindow(display);
    g_refused = false;
    auto* previous = XSetErrorHandler(noteRefusal);
    // Only one client at a time may select this mask on the root window; for a second one the
    // server reports an error. The XSync waits for that answer while noteRefusal is still
    // installed, so g_refused is settled when it is tested.
    XSelectInput(display, root, SubstructureRedirectMask);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (g_refused)
    {
        XCloseDisplay(lookDisplay);
        XCloseDisplay(display);
        return;
    }
    // A known colour on the root window lets a test recognise places where a window shows what
    // lies below it. Setting the background alone repaints nothing, hence the clear.
    XSetWindowBackground(display, root, kScreenColour);
    XClearWindow(display, root);
    XSync(display, False);
    m_display = display;
    m_lookDisplay = lookDisplay;
    // Started last, because run() uses the connection stored just above.
    m_thread = std::thread([this] { run(); });
}

LookingWindowManager::~LookingWindowManager()
{
    if (!m_thread.joinable())
        return;
    // The thread looks at this flag between events and waits at most 20 ms for one, so the join is
    // short. It must have ended before its connection is closed.
    m_stop = true;
    m_thread.join();
    auto* display = asDisplay(m_display);
    const auto root = DefaultRootWindow(display);
    XSetWindowBackground(display, root, BlackPixel(display, DefaultScreen(display)));
    XClearWindow(display, root);
    XCloseDisplay(display);
    XCloseDisplay(asDisplay(m_lookDisplay));
}

void LookingWindowManager::run()
{
    auto* display = asDisplay(m_display);
    while (!m_stop)
    {
        if (XPending(display) == 0)
        {
            // Waiting in XNextEvent would block until an event came and keep the thread from
            // seeing m_stop; the poll wakes for new data or after 20 ms.
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            poll(&connection, 1, 20);
            continue;
        }
        XEvent event = {};
        XNextEvent(display, &event);
        if (event.type == MapRequest)
        {
            const auto window = event.xmaprequest.window;
            // While the server is grabbed, no other client's requests are carried out. The picture
            // therefore shows the window as mapped, before its owner can react by painting.
            XGrabServer(display);
            XMapWindow(display, window);
            XSync(display, False);
            auto shown = readWindow(display, window);
            XUngrabServer(display);
            // Sends the ungrab out of Xlib's buffer at once; left there, it would keep all other
            // clients waiting.
            XSync(display, False);
            const std::lock_guard<std::mutex> lock(m_lock);
            // Only the first showing is recorded: a window that is hidden and mapped again keeps
            // its first image and its place in the order.
            if (shown.isValid() && m_shown.count(window) == 0)
            {
                m_order.add(window);
                m_shown[window] = shown;
            }
        }
        else if (event.type == ConfigureRequest)
        {
            // The redirect also holds back moves and resizes that clients ask for, so they have to
            // be carried out here or the windows would keep their old bounds. All fields are
            // copied, but value_mask makes the server apply only those the client set.
            const auto& request = event.xconfigurerequest;
            XWindowChanges changes = {};
            changes.x = request.x;
            changes.y = request.y;
            changes.width = request.width;
            changes.height = request.height;
            changes.border_width = request.border_width;
            changes.sibling = request.above;
            changes.stack_mode = request.detail;
            XConfigureWindow(display, request.window, static_cast<unsigned int>(request.value_mask),
                             &changes);
            XSync(display, False);
        }
    }
}

juce::Array<unsigned long> LookingWindowManager::shownWindows() const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_order;
}

// Gives an invalid image as long as the window has not been recorded, so a test can wait by asking
// repeatedly.
juce::Image LookingWindowManager::shownImage(unsigned long window) const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    const auto found = m_shown.find(window);
    return found != m_shown.end() ? found->second : juce::Image();
}

// Reads the window as it is now, unlike shownImage(), and records nothing. It needs a manager that
// opened successfully, as it uses the second connection.
juce::Image LookingWindowManager::look(unsigned long window) const
{
    auto* display = asDisplay(m_lookDisplay);
    XGrabServer(display);
    auto pixels = readWindow(display, window);
    XUngrabServer(display);
    XSync(display, False);
    return pixels;
}

// Resizes and reads under one grab, so the owner cannot paint the new part in between. A window of
// 200 by 120 widened by 100 is read at x = 250, y = 60, the middle of the added strip. The result
// has no alpha, and is 0 when no pixel could be read.
juce::uint32 LookingWindowManager::widenAndLook(unsigned long window, int added) const
{
    auto* display = asDisplay(m_lookDisplay);
    XGrabServer(display);
    XWindowAttributes attributes = {};
    juce::Image pixel;
    if (XGetWindowAttributes(display, window, &attributes) != 0)
    {
        XResizeWindow(display, window, static_cast<unsigned int>(attributes.width + added),
                      static_cast<unsigned int>(attributes.height));
        XSync(display, False);
        pixel = readPixels(display, window, attributes.width + added / 2, attributes.height / 2, 1, 1);
    }
    XUngrabServer(display);
    XSync(display, False);
    return pixel.isValid() ? pixel.getPixelAt(0, 0).getARGB() & 0xffffffu : 0;
}

// Compares only the part both images cover, from their top left corners. Images of 200 by 120 and
// 100 by 120 share 12000 pixels; if 6000 of them are equal, the result is 0.5. Without a common
// part it is 0, which also avoids dividing by zero.
double LookingWindowManager::sameShare(const juce::Image& a, const juce::Image& b)
{
    const auto common = a.getBounds().getIntersection(b.getBounds());
    if (common.isEmpty())
        return 0.0;
    int same = 0;
    for (int y = 0; y < common.getHeight(); ++y)
        for (int x = 0; x < common.getWidth(); ++x)
            same += a.getPixelAt(x, y) == b.getPixelAt(x, y);
    return static_cast<double>(same) / (static_cast<double>(common.getWidth()) * common.getHeight());
}
