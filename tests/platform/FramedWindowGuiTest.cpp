// A window that a window manager takes into its frame keeps its place. The
// manager here is as slow as a loaded machine makes a real one: it makes its
// frame at the screen's corner, takes the window in and moves the frame to
// the window's place only a moment later. A resize of the window meanwhile
// (the communication dialog's, once its first status comes) asks for the
// window's own place, never the corner.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

#include "tests/support/DispatchUntil.h"

// Last: its macros (None, Bool) would clash with names in the headers above.
#include <X11/Xlib.h>

using vxtest::dispatchUntil;

namespace
{
/** A window manager on a connection of its own that frames the windows it
    is asked to map at the screen's corner and places a frame only when told. */
class SlowWindowManager
{
public:
    SlowWindowManager() : m_display(XOpenDisplay(nullptr))
    {
        if (m_display == nullptr)
            return;
        XSelectInput(m_display, DefaultRootWindow(m_display),
                     SubstructureRedirectMask | SubstructureNotifyMask);
        XSync(m_display, False);
    }
    ~SlowWindowManager()
    {
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }
    SlowWindowManager(const SlowWindowManager&) = delete;
    SlowWindowManager& operator=(const SlowWindowManager&) = delete;

    bool isOpen() const { return m_display != nullptr; }

    /** Handles what has come: a map request frames the window at the
        corner; a configure request is granted, and noted once the window is
        framed. */
    void handleEvents()
    {
        while (XPending(m_display) > 0)
        {
            XEvent event = {};
            XNextEvent(m_display, &event);
            if (event.type == MapRequest && m_client == 0)
                frame(event.xmaprequest.window);
            else if (event.type == ConfigureRequest)
                configure(event.xconfigurerequest);
        }
        XSync(m_display, False);
    }

    /** The framed window, 0 until one was asked to be mapped. */
    unsigned long client() const { return m_client; }
    /** Where the window was when it asked to be mapped. */
    const XWindowAttributes& asked() const { return m_asked; }

    /** Moves the frame to the window's place and tells the window so. */
    void place()
    {
        XMoveWindow(m_display, m_frame, m_asked.x, m_asked.y);
        XEvent notify = {};
        notify.xconfigure.type = ConfigureNotify;
        notify.xconfigure.event = m_client;
        notify.xconfigure.window = m_client;
        notify.xconfigure.x = m_asked.x;
        notify.xconfigure.y = m_asked.y;
        notify.xconfigure.width = m_asked.width;
        notify.xconfigure.height = m_asked.height;
        XSendEvent(m_display, m_client, False, StructureNotifyMask, &notify);
        XSync(m_display, False);
    }

    /** The configure requests of the window since it was framed. */
    const std::vector<XConfigureRequestEvent>& requests() const { return m_requests; }

private:
    /** A window not framed yet is configured as it asks; a framed one gets
        the size it asks for, and its frame goes where it asks to be. */
    void configure(const XConfigureRequestEvent& request)
    {
        XWindowChanges changes = {};
        changes.x = request.x;
        changes.y = request.y;
        changes.width = request.width;
        changes.height = request.height;
        const auto mask = static_cast<unsigned int>(request.value_mask) & (CWX | CWY | CWWidth | CWHeight);
        if (request.window != m_client)
        {
            XConfigureWindow(m_display, request.window, mask, &changes);
            return;
        }
        m_requests.push_back(request);
        XConfigureWindow(m_display, m_client, mask & (CWWidth | CWHeight), &changes);
        XConfigureWindow(m_display, m_frame, mask, &changes);
    }

    void frame(Window client)
    {
        m_client = client;
        XGetWindowAttributes(m_display, client, &m_asked);
        m_frame = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0,
                                      static_cast<unsigned int>(m_asked.width),
                                      static_cast<unsigned int>(m_asked.height), 0, 0, 0);
        // What the window asks of its size and place comes to the manager.
        XSelectInput(m_display, m_frame, SubstructureRedirectMask);
        XAddToSaveSet(m_display, client);
        XReparentWindow(m_display, client, m_frame, 0, 0);
        XMapWindow(m_display, client);
        XMapWindow(m_display, m_frame);
    }

    Display* m_display = nullptr;
    Window m_client = 0;
    Window m_frame = 0;
    XWindowAttributes m_asked = {};
    std::vector<XConfigureRequestEvent> m_requests;
};

TEST(FramedWindow, AWindowResizedBeforeItsFrameIsPlacedAsksForItsOwnPlace)
{
    SlowWindowManager manager;
    ASSERT_TRUE(manager.isOpen()) << "this test needs an X display";
    juce::Component window;
    window.setBounds(300, 200, 240, 100);
    window.addToDesktop(0);
    window.setVisible(true);
    ASSERT_TRUE(dispatchUntil(
        [&]
        {
            manager.handleEvents();
            return manager.client() != 0;
        }));
    // Its place in device pixels, away from the corner.
    const int x = manager.asked().x;
    const int y = manager.asked().y;
    ASSERT_GT(x, 0);
    ASSERT_GT(y, 0);
    const auto place = window.getScreenPosition();

    // The window takes in that it is framed, then grows before its frame is placed.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(300);
    manager.handleEvents();
    const auto before = manager.requests().size();
    window.setSize(240, 124);
    ASSERT_TRUE(dispatchUntil(
        [&]
        {
            manager.handleEvents();
            return manager.requests().size() > before;
        }));
    manager.place();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(300);
    manager.handleEvents();

    for (const auto& request : manager.requests())
        if ((request.value_mask & (CWX | CWY)) != 0)
        {
            EXPECT_EQ(request.x, x) << "a request for " << request.x << "," << request.y;
            EXPECT_EQ(request.y, y) << "a request for " << request.x << "," << request.y;
        }
    EXPECT_EQ(window.getScreenPosition(), place);
    EXPECT_GT(manager.requests().back().height, manager.asked().height);
    window.removeFromDesktop();
}
} // namespace
