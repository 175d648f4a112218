// The editor's main window under real window managers (icewm, openbox) that
// maximise it, move it, or move and resize it in one step, as a user's click
// or a pager's message (wmctrl) asks. A manager that moves and resizes a
// window in one step may tell the window with a real configure event alone,
// with no event of its own making: the editor must still know its new place.
// A click on the menu bar's File title, sent through the X server, opens the
// File menu right under the title there; a click on WAVE EDITOR, which
// resizes the window, leaves the window where the manager put it. Each open
// menu, and the screen after the resize, is photographed into the build's
// screenshots.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <ostream>
#include <string>

#include "tests/app/EditorRun.h"
#include "tests/app/TopLevelEvents.h"
#include "tests/app/WindowManagerRun.h"
#include "tests/app/X11Windows.h"
#include "tests/support/ComponentSnapshot.h"
#include "tests/support/StartedProcess.h"

namespace
{
using vxtest::waitFor;
using Manager = vxtest::WindowManagerRun::Kind;

const juce::String kTitle = "vexaGRAINBOX Editor - ";
/** The menu bar along the top of the window's content, 20 high, with the
    File title first. */
constexpr int kMenuBarHeight = 20;
const juce::Point<int> kFileTitle{15, 10};
/** WAVE EDITOR, in the middle of its button at (24, 76, 54, 36) of the
    sample parameter panel, which lies 101 below the sample page's top; the
    page starts right of the browser (234 wide) and below the menu bar and
    the bank header (80 high). It shows or hides the waveform editor, and
    the window's height changes with it. */
const juce::Point<int> kWaveEditor{234 + 24 + 27, kMenuBarHeight + 80 + 101 + 76 + 18};
/** Where the manager is asked to put the window's frame, and the height
    asked for the window. */
const juce::Point<int> kNewPlace{100, 50};
constexpr int kNewHeight = 700;

/** How the manager is asked to change the window. */
enum class Change
{
    /** Maximised (_NET_WM_STATE): icewm and openbox move and resize it in
        one step. */
    maximise,
    /** A new place and a new height in one message (_NET_MOVERESIZE_WINDOW),
        as a pager sends it. */
    moveAndResize,
    /** A new place alone, by the same message. */
    move
};

struct Case
{
    const char* name;
    Manager manager;
    Change change;
};

/** gtest prints a case by its name. */
void PrintTo(const Case& testCase, std::ostream* out)
{
    *out << testCase.name;
}

bool run(const juce::StringArray& command)
{
    return vxtest::StartedProcess::run(command, vxtest::kGenerousTimeoutMs) == 0;
}

bool click(juce::Point<int> where)
{
    return vxtest::runXdotool({"mousemove", juce::String(where.x), juce::String(where.y), "click", "1"});
}

/** The command that asks the window manager for the change. */
juce::StringArray wmctrl(Change change, unsigned long window)
{
    juce::StringArray command{"wmctrl", "-i", "-r",
                              "0x" + juce::String::toHexString(static_cast<juce::int64>(window))};
    switch (change)
    {
    case Change::maximise:
        command.addArray({"-b", "add,maximized_vert,maximized_horz"});
        break;
    case Change::moveAndResize:
        command.addArray({"-e", "0," + juce::String(kNewPlace.x) + "," + juce::String(kNewPlace.y) + ",-1," +
                                    juce::String(kNewHeight)});
        break;
    case Change::move:
        command.addArray(
            {"-e", "0," + juce::String(kNewPlace.x) + "," + juce::String(kNewPlace.y) + ",-1,-1"});
        break;
    }
    return command;
}

/** Whether the manager has made all of the change: a maximised window's
    frame is at the top of the screen and the window has grown, as wide as
    its size limits allow (they fix its width); a moved one's frame is at the
    new place, with the new height when one was asked. */
bool isDone(Change change, const vxtest::TopLevelEvents::Placement& now,
            const vxtest::WindowSizeLimits& limits, juce::Rectangle<int> first)
{
    switch (change)
    {
    case Change::maximise:
        return now.frame.getY() <= 0 && now.window.getWidth() == limits.maximumWidth &&
               now.window.getHeight() > first.getHeight();
    case Change::moveAndResize:
        return now.frame.getPosition() == kNewPlace && now.window.getHeight() == kNewHeight;
    case Change::move:
        return now.frame.getPosition() == kNewPlace;
    }
    return false;
}

class MovedWindow : public testing::TestWithParam<Case>
{
protected:
    void SetUp() override { ASSERT_TRUE(events.isOpen()) << "this test needs an X display"; }
    void TearDown() override { root.deleteRecursively(); }

    void screenshot(const juce::String& what) const
    {
        const auto folder = vxtest::getSnapshotFolder();
        folder.createDirectory();
        const auto file =
            folder.getChildFile("moved_window_" + juce::String(GetParam().name) + "_" + what + ".png");
        EXPECT_TRUE(run({"import", "-window", "root", file.getFullPathName()}));
    }

    /** Clicks the File title of the window at the area on the screen: the
        File menu opens right under the title, and Escape closes it again.
        The screen is photographed while the menu is open. */
    void opensFileMenu(juce::Rectangle<int> window, const juce::String& shot)
    {
        events.forget();
        const auto title = window.getTopLeft() + kFileTitle;
        ASSERT_TRUE(click(title));
        const auto menu = events.nextPopUpMapped(vxtest::kGenerousTimeoutMs);
        ASSERT_NE(menu, 0ul) << "no menu opened";
        const auto area = events.mappedAreaOf(menu);
        EXPECT_TRUE(window.getX() <= area.getX() && area.getX() <= title.x && title.y < area.getY() &&
                    area.getY() <= window.getY() + 2 * kMenuBarHeight)
            << "the menu at " << area.toString() << ", not under the title at " << title.toString()
            << " of the window at " << window.toString();
        screenshot(shot);
        ASSERT_TRUE(vxtest::runXdotool({"key", "Escape"}));
        ASSERT_TRUE(events.goesWithin(menu, vxtest::kGenerousTimeoutMs)) << "Escape left the menu open";
    }

    juce::File root =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("moved-window", "");
    vxtest::X11Windows windows;
    vxtest::TopLevelEvents events;
};

TEST_P(MovedWindow, TheMenuOpensUnderItsTitleAndAResizeKeepsThePlace)
{
    const auto change = GetParam().change;
    vxtest::WindowManagerRun windowManager(root.getChildFile("window-manager"), GetParam().manager);
    ASSERT_TRUE(windowManager.waitUntilRunning()) << "scripts/setup installs icewm and openbox";
    const vxtest::EditorUser user(root.getChildFile("user"));
    vxtest::EditorRun editor(user, root);
    ASSERT_TRUE(editor.isStarted());
    unsigned long mainWindow = 0;
    ASSERT_TRUE(
        waitFor([&] { return !editor.isRunning() || (mainWindow = windows.findWindow(kTitle)) != 0; }));
    ASSERT_TRUE(editor.isRunning()) << editor.waitForEnd();
    // Shown, and declaring the limits of its size: a manager that maximises
    // a window that declares none makes it as wide as the screen.
    ASSERT_TRUE(waitFor(
        [&] { return events.isViewable(mainWindow) && windows.sizeLimitsOf(mainWindow).maximumWidth > 0; }));

    // Used once before the change: the editor has dealt with all that came
    // before the click (a change during its start may find it still asking
    // the server where it is).
    const auto first = events.placementOf(mainWindow).window;
    ASSERT_NO_FATAL_FAILURE(opensFileMenu(first, "menu_before"));

    ASSERT_TRUE(run(wmctrl(change, mainWindow)));
    vxtest::TopLevelEvents::Placement placement;
    ASSERT_TRUE(waitFor(
        [&]
        {
            placement = events.placementOf(mainWindow);
            return isDone(change, placement, windows.sizeLimitsOf(mainWindow), first);
        }))
        << "the manager left the window at " << placement.window.toString() << " in a frame at "
        << placement.frame.toString() << " (first " << first.toString() << ")";
    const auto area = placement.window;
    SCOPED_TRACE("first at " + first.toString());

    ASSERT_NO_FATAL_FAILURE(opensFileMenu(area, "menu"));

    // A maximised window keeps its size when the waveform editor goes.
    if (change == Change::maximise)
        return;
    ASSERT_TRUE(click(area.getTopLeft() + kWaveEditor));
    vxtest::TopLevelEvents::Placement resized;
    ASSERT_TRUE(waitFor(
        [&]
        {
            resized = events.placementOf(mainWindow);
            return resized.window.getHeight() != area.getHeight() &&
                   resized.frame.getHeight() != placement.frame.getHeight();
        }))
        << "WAVE EDITOR did not resize the window";
    EXPECT_EQ(resized.frame.getPosition().toString(), placement.frame.getPosition().toString())
        << "the window moved when WAVE EDITOR resized it";
    screenshot("wave_editor");
}

INSTANTIATE_TEST_SUITE_P(
    Managers, MovedWindow,
    testing::Values(Case{"icewm_maximised", Manager::icewm, Change::maximise},
                    Case{"icewm_moved_and_resized", Manager::icewm, Change::moveAndResize},
                    Case{"icewm_moved", Manager::icewm, Change::move},
                    Case{"openbox_maximised", Manager::openbox, Change::maximise},
                    Case{"openbox_moved_and_resized", Manager::openbox, Change::moveAndResize},
                    Case{"openbox_moved", Manager::openbox, Change::move}),
    [](const testing::TestParamInfo<Case>& testCase) { return std::string(testCase.param.name); });
} // namespace
