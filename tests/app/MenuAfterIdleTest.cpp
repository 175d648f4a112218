// The editor under a window manager that honours size hints (openbox): after
// the window has been left alone for longer than it keeps its paint image, a
// click that comes with the pointer's first move onto a menu title (as a
// touch screen's tap, a pen or a fast jump sends it) opens the menu, and the
// menu stays open until Escape closes it. The open menu is photographed into
// the build's screenshots.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <poll.h>

#include "tests/app/EditorRun.h"
#include "tests/app/WindowManagerRun.h"
#include "tests/app/X11Windows.h"
#include "tests/support/ComponentSnapshot.h"
#include "tests/support/StartedProcess.h"

// Last: its macros (None, Bool) would clash with names in the headers above.
#include <X11/Xlib.h>

namespace
{
using vxtest::waitFor;

const juce::String kTitle = "vexaGRAINBOX Editor - ";
/** Longer than a window keeps its paint image after its last paint (3 s). */
constexpr int kIdleMs = 5000;
/** How long an open menu is watched for closing by itself: the fault closed
    it within milliseconds of opening. */
constexpr int kStaysOpenMs = 2000;

bool run(const juce::StringArray& command)
{
    return vxtest::StartedProcess::run(command, vxtest::kGenerousTimeoutMs) == 0;
}

/** The windows mapped and unmapped at the top level of the display, heard as
    the X server reports them (no polling of the window tree). */
class TopLevelEvents
{
public:
    TopLevelEvents() : m_display(XOpenDisplay(nullptr))
    {
        if (m_display != nullptr)
        {
            XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
            XSync(m_display, False);
        }
    }
    ~TopLevelEvents()
    {
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }
    TopLevelEvents(const TopLevelEvents&) = delete;
    TopLevelEvents& operator=(const TopLevelEvents&) = delete;

    bool isOpen() const { return m_display != nullptr; }

    /** Drops the events heard so far. */
    void forget()
    {
        XSync(m_display, False);
        XEvent event;
        while (XPending(m_display) > 0)
            XNextEvent(m_display, &event);
    }

    /** The next window mapped without the window manager (a pop-up: menus
        are such windows), or 0 when none maps within the time. */
    Window nextPopUpMapped(int timeoutMs)
    {
        XEvent event;
        while (next(event, timeoutMs))
            if (event.type == MapNotify && event.xmap.override_redirect)
                return event.xmap.window;
        return 0;
    }

    /** Whether the window is unmapped or destroyed within the time. */
    bool goesWithin(Window window, int timeoutMs)
    {
        XEvent event;
        while (next(event, timeoutMs))
            if ((event.type == UnmapNotify && event.xunmap.window == window) ||
                (event.type == DestroyNotify && event.xdestroywindow.window == window))
                return true;
        return false;
    }

    /** The window's area on the screen. */
    juce::Rectangle<int> screenAreaOf(Window window) const
    {
        XWindowAttributes attributes{};
        Window child = 0;
        int x = 0, y = 0;
        if (XGetWindowAttributes(m_display, window, &attributes) == 0 ||
            !XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child))
            return {};
        return {x, y, attributes.width, attributes.height};
    }

    bool isViewable(Window window) const
    {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(m_display, window, &attributes) != 0 &&
               attributes.map_state == IsViewable;
    }

private:
    /** The next event, waiting at most until the time from the first call
        of a search is up. */
    bool next(XEvent& event, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
        while (XPending(m_display) == 0)
        {
            const auto now = juce::Time::getMillisecondCounter();
            if (now >= end)
                return false;
            pollfd connection{ConnectionNumber(m_display), POLLIN, 0};
            poll(&connection, 1, static_cast<int>(end - now));
        }
        XNextEvent(m_display, &event);
        return true;
    }

    Display* m_display;
};

class MenuAfterIdle : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(events.isOpen()) << "this test needs an X display";
        ASSERT_TRUE(windowManager.waitUntilRunning()) << "openbox is installed by scripts/setup";
    }

    void TearDown() override { root.deleteRecursively(); }

    juce::File root =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("menu-idle", "");
    vxtest::WindowManagerRun windowManager{root.getChildFile("window-manager")};
    TopLevelEvents events;
    vxtest::X11Windows windows;
};

TEST_F(MenuAfterIdle, TheFirstClickOnATitleAfterAnIdleSpellOpensItsMenu)
{
    const vxtest::EditorUser user(root.getChildFile("user"));
    vxtest::EditorRun editor(user, root);
    ASSERT_TRUE(editor.isStarted());
    unsigned long mainWindow = 0;
    ASSERT_TRUE(
        waitFor([&] { return !editor.isRunning() || (mainWindow = windows.findWindow(kTitle)) != 0; }));
    ASSERT_TRUE(editor.isRunning()) << editor.waitForEnd();
    ASSERT_TRUE(waitFor([&] { return events.isViewable(mainWindow); }));

    // The menu bar's titles along the top of the window's content: File
    // first, then Edit.
    struct Case
    {
        const char* title;
        int x;
    };
    for (const auto& [title, x] : {Case{"file", 15}, Case{"edit", 55}})
    {
        SCOPED_TRACE(title);
        // The pointer away from the window, then nothing for the idle spell.
        ASSERT_TRUE(vxtest::runXdotool({"mousemove", "0", "0"}));
        juce::Thread::sleep(kIdleMs);
        events.forget();

        const auto bar = events.screenAreaOf(mainWindow);
        ASSERT_FALSE(bar.isEmpty());
        const auto target = bar.getTopLeft().translated(x, 10);
        ASSERT_TRUE(
            vxtest::runXdotool({"mousemove", juce::String(target.x), juce::String(target.y), "click", "1"}));
        const auto menu = events.nextPopUpMapped(vxtest::kGenerousTimeoutMs);
        ASSERT_NE(menu, 0ul) << "no menu opened";
        ASSERT_FALSE(events.goesWithin(menu, kStaysOpenMs)) << "the menu closed by itself";
        const auto area = events.screenAreaOf(menu);
        EXPECT_TRUE(area.getX() <= target.x && target.x < area.getRight() && area.getY() > target.y)
            << "not under the title: " << area.toString();
        const auto shot =
            vxtest::getSnapshotFolder().getChildFile("menu_after_idle_" + juce::String(title) + ".png");
        vxtest::getSnapshotFolder().createDirectory();
        EXPECT_TRUE(run({"import", "-window", "root", shot.getFullPathName()}));
        EXPECT_TRUE(events.isViewable(menu));

        ASSERT_TRUE(vxtest::runXdotool({"key", "Escape"}));
        EXPECT_TRUE(events.goesWithin(menu, vxtest::kGenerousTimeoutMs)) << "Escape left the menu open";
    }
}
} // namespace
