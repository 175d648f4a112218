// The editor under a window manager that honours size hints (openbox): after
// the window has been left alone for longer than it keeps its paint image, a
// click that comes with the pointer's first move onto a menu title (as a
// touch screen's tap, a pen or a fast jump sends it) opens the menu, and the
// menu stays open until Escape closes it. The open menu is photographed into
// the build's screenshots.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "tests/app/EditorRun.h"
#include "tests/app/TopLevelEvents.h"
#include "tests/app/WindowManagerRun.h"
#include "tests/app/X11Windows.h"
#include "tests/support/ComponentSnapshot.h"
#include "tests/support/StartedProcess.h"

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
    vxtest::TopLevelEvents events;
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
