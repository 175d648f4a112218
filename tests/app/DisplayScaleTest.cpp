// The editor on a dense display whose desktop publishes its resolution only
// as Xft.dpi (set here with xrdb, as desktop sessions do): the main window
// takes twice the device pixels it takes without it. Both windows are
// photographed into the build's screenshots.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "tests/app/EditorRun.h"
#include "tests/app/X11Windows.h"
#include "tests/support/ComponentSnapshot.h"

namespace
{
using vxtest::waitFor;

const juce::String kTitle = "vexaGRAINBOX Editor - ";

juce::String output(const juce::StringArray& command)
{
    juce::ChildProcess process;
    return process.start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr)
               ? process.readAllProcessOutput()
               : juce::String();
}

bool run(const juce::StringArray& command)
{
    juce::ChildProcess process;
    return process.start(command) && process.waitForProcessToFinish(vxtest::kGenerousTimeoutMs) &&
           process.getExitCode() == 0;
}

class DisplayScale : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(windows.isOpen()) << "this test needs an X display"; }
    void TearDown() override
    {
        run({"xrdb", "-remove"});
        root.deleteRecursively();
    }

    /** The main window's size in device pixels once it has settled, for a
        new user's editor; its picture is saved under the name. */
    std::pair<int, int> showMainWindow(const juce::String& name)
    {
        const vxtest::EditorUser user(root.getChildFile(name));
        vxtest::EditorRun editor(user, root);
        EXPECT_TRUE(editor.isStarted());
        unsigned long window = 0;
        EXPECT_TRUE(waitFor(
            [&]
            {
                window = windows.findWindow(kTitle);
                return !editor.isRunning() || window != 0;
            }));
        if (window == 0)
            return {};

        // Settled: painted (not all black) and the same in two pictures in a row.
        const auto folder = vxtest::getSnapshotFolder();
        folder.createDirectory();
        const auto picture = folder.getChildFile("display_scale_" + name + ".png");
        const auto previous = root.getChildFile("previous.png");
        previous.deleteFile();
        std::pair<int, int> size;
        const auto settled = [&]
        {
            const auto before = windows.sizeOf(window);
            if (!run({"import", "-window", juce::String(window), picture.getFullPathName()}))
                return false;
            const bool painted =
                output({"convert", picture.getFullPathName(), "-format", "%[fx:mean]", "info:"})
                    .getDoubleValue() > 0.0;
            const bool stable =
                previous.existsAsFile() && output({"compare", "-metric", "AE", previous.getFullPathName(),
                                                   picture.getFullPathName(), "null:"})
                                                   .getIntValue() == 0;
            picture.copyFileTo(previous);
            size = windows.sizeOf(window);
            return painted && stable && size == before;
        };
        EXPECT_TRUE(waitFor(settled)) << name;

        const auto closed = [&]
        {
            for (const auto shown : windows.findWindows(kTitle))
                windows.requestClose(shown);
            return waitFor([&] { return !editor.isRunning(); }, 1000);
        };
        EXPECT_TRUE(waitFor(closed)) << "the editor did not quit";
        const auto printed = editor.waitForEnd();
        EXPECT_EQ(editor.getExitCode(), 0u);
        EXPECT_TRUE(vxtest::EditorRun::assertionLines(printed).isEmpty()) << printed;
        return size;
    }

    /** Merges resources into the display's RESOURCE_MANAGER, as a session does. */
    bool setResources(const juce::String& resources)
    {
        const auto file = root.getChildFile("resources");
        return root.createDirectory() && file.replaceWithText(resources) &&
               run({"xrdb", "-merge", file.getFullPathName()});
    }

    vxtest::X11Windows windows;
    juce::File root =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("scale", "");
};

TEST_F(DisplayScale, XftDpiOf192DoublesTheMainWindowInDevicePixels)
{
    const auto single = showMainWindow("1x");
    ASSERT_GT(single.first, 0);
    ASSERT_TRUE(setResources("Xft.dpi: 192\n")) << "xrdb (x11-xserver-utils) is installed by scripts/setup";
    ASSERT_EQ(output({"xrdb", "-query"}).trim(), "Xft.dpi:\t192");
    const auto doubled = showMainWindow("2x");
    EXPECT_EQ(doubled.first, 2 * single.first);
    EXPECT_EQ(doubled.second, 2 * single.second);
}
} // namespace
