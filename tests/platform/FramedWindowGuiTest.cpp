// A window that a window manager takes into its frame keeps its place, and
// knows its place after every move or resize the manager makes. The manager
// here is as slow as a loaded machine makes a real one: it makes its frame at
// the screen's corner, takes the window in and moves the frame to the
// window's place only a moment later. Neither the window's first paint nor a
// resize meanwhile (the communication dialog's, once its first status comes)
// asks for the corner, also where the manager sets the window's place inside
// its frame (a real configure event, read while the frame is still at the
// corner). A manager that then moves and resizes the window in one step (a
// maximise) tells it with a real configure event alone, and the window must
// learn its new place from that.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <ostream>
#include <string>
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
    /** Whether the window stays at the frame's corner, or sits below a
        title bar that the manager adds and moves it to once framed (a
        configure event of the window's own, as most managers send). */
    enum class InFrame
    {
        left,
        belowATitleBar
    };

    explicit SlowWindowManager(InFrame inFrame)
        : m_display(XOpenDisplay(nullptr)), m_titleBar(inFrame == InFrame::belowATitleBar ? 24 : 0)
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
        XMoveWindow(m_display, m_frame, m_asked.x, m_asked.y - m_titleBar);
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

    /** Moves the frame to the given place and gives the window the given
        size, in one step, as a manager that maximises the window does: the
        window hears of it by a configure event of its own alone. */
    void moveAndResize(int x, int y, int width, int height)
    {
        XMoveResizeWindow(m_display, m_frame, x, y - m_titleBar, static_cast<unsigned int>(width),
                          static_cast<unsigned int>(height + m_titleBar));
        XResizeWindow(m_display, m_client, static_cast<unsigned int>(width),
                      static_cast<unsigned int>(height));
        XSync(m_display, False);
    }

    /** Gives the window back to the root at the given place, as a manager
        that quits does. */
    void release(int x, int y)
    {
        XReparentWindow(m_display, m_client, DefaultRootWindow(m_display), x, y);
        XSync(m_display, False);
    }

    /** The configure requests of the window since it was framed. */
    const std::vector<XConfigureRequestEvent>& requests() const { return m_requests; }

private:
    /** A window not framed yet is configured as it asks; a framed one gets
        the size it asks for, and its frame is moved so that the window
        sits where it asks to be. */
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
        changes.y -= m_titleBar;
        changes.height += m_titleBar;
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
        if (m_titleBar > 0)
        {
            XResizeWindow(m_display, m_frame, static_cast<unsigned int>(m_asked.width),
                          static_cast<unsigned int>(m_asked.height + m_titleBar));
            XMoveWindow(m_display, client, 0, m_titleBar);
        }
        XMapWindow(m_display, client);
        XMapWindow(m_display, m_frame);
    }

    Display* m_display = nullptr;
    int m_titleBar = 0;
    Window m_client = 0;
    Window m_frame = 0;
    XWindowAttributes m_asked = {};
    std::vector<XConfigureRequestEvent> m_requests;
};

/** Shows the window at 300,200 and waits until the manager framed it. */
bool showFramed(SlowWindowManager& manager, juce::Component& window)
{
    window.setBounds(300, 200, 240, 100);
    window.addToDesktop(0);
    window.setVisible(true);
    return dispatchUntil(
        [&]
        {
            manager.handleEvents();
            return manager.client() != 0;
        });
}

/** One kind of window manager: whether it puts the window below a title bar
    once framed, and whether it then moves and resizes the window in one step. */
struct ManagerKind
{
    const char* name;
    SlowWindowManager::InFrame inFrame;
    bool movesAndResizesInOneStep;
};

void PrintTo(const ManagerKind& kind, std::ostream* out)
{
    *out << kind.name;
}

class FramedWindow : public testing::TestWithParam<ManagerKind>
{
};

TEST_P(FramedWindow, AWindowAsksOnlyForItsOwnPlaceAndKnowsWhereTheManagerPutsIt)
{
    SlowWindowManager manager(GetParam().inFrame);
    ASSERT_TRUE(manager.isOpen()) << "this test needs an X display";
    juce::Component window;
    ASSERT_TRUE(showFramed(manager, window));
    // Its place in device pixels, away from the corner.
    const int x = manager.asked().x;
    const int y = manager.asked().y;
    ASSERT_GT(x, 0);
    ASSERT_GT(y, 0);

    // The window takes in that it is framed and paints, then grows before
    // its frame is placed.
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
    EXPECT_TRUE(dispatchUntil([&] { return window.getScreenPosition() == juce::Point<int>(x, y); }))
        << "the window thinks it is at " << window.getScreenPosition().toString();
    EXPECT_GT(manager.requests().back().height, manager.asked().height);

    if (GetParam().movesAndResizesInOneStep)
    {
        const juce::Rectangle<int> maximised(0, 20, 400, 300);
        manager.moveAndResize(maximised.getX(), maximised.getY(), maximised.getWidth(),
                              maximised.getHeight());
        EXPECT_TRUE(dispatchUntil([&] { return window.getScreenBounds() == maximised; }))
            << "the window thinks it is at " << window.getScreenBounds().toString();
        manager.handleEvents();
    }
    window.removeFromDesktop();
}

TEST(FramedWindowReleased, AWindowGivenBackToTheRootTakesItsPlaceThere)
{
    SlowWindowManager manager(SlowWindowManager::InFrame::belowATitleBar);
    ASSERT_TRUE(manager.isOpen()) << "this test needs an X display";
    juce::Component window;
    ASSERT_TRUE(showFramed(manager, window));
    manager.place();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(300);
    manager.handleEvents();
    ASSERT_EQ(window.getScreenPosition(), juce::Point<int>(300, 200));

    manager.release(manager.asked().x + 50, manager.asked().y + 30);
    EXPECT_TRUE(dispatchUntil([&] { return window.getScreenPosition() == juce::Point<int>(350, 230); }))
        << "the window thinks it is at " << window.getScreenPosition().toString();
    window.removeFromDesktop();
}

INSTANTIATE_TEST_SUITE_P(
    Managers, FramedWindow,
    testing::Values(ManagerKind{"LeavesItAtTheFramesCorner", SlowWindowManager::InFrame::left, false},
                    ManagerKind{"PutsItBelowATitleBar", SlowWindowManager::InFrame::belowATitleBar, false},
                    ManagerKind{"MovesAndResizesItInOneStep", SlowWindowManager::InFrame::belowATitleBar,
                                true}),
    [](const testing::TestParamInfo<ManagerKind>& param) { return std::string(param.param.name); });
} // namespace
