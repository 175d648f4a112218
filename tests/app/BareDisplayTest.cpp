#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "tests/app/EditorRun.h"
#include "tests/app/X11Windows.h"

namespace
{
const juce::String kTitle = "vexaGRAINBOX Editor/Zavorurid";
constexpr int kTimeoutMs = 60000;

template <typename Condition>
bool waitFor(Condition condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::Thread::sleep(50);
    }
    return true;
}
} // namespace

// A window manager that starts after the editor finds the close protocol
// declared and closes the window through it, as its close button does.
TEST(BareDisplay, TheEditorsWindowDeclaresTheCloseProtocolBeforeAnyWindowManager)
{
    vxtest::X11Windows windows;
    ASSERT_TRUE(windows.isOpen()) << "this test needs an X display";
    ASSERT_FALSE(windows.atomExists("WM_DELETE_WINDOW"))
        << "the display is not bare: run this test on an X server of its own";

    const auto root =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("bare", "");
    const vxtest::EditorUser user(root.getChildFile("user"));
    const auto journal = root.getChildFile("journal.txt");
    vxtest::EditorRun editor(user, root, {}, journal);
    ASSERT_TRUE(editor.isStarted());

    unsigned long window = 0;
    ASSERT_TRUE(waitFor([&] { return !editor.isRunning() || (window = windows.findWindow(kTitle)) != 0; },
                        kTimeoutMs));
    ASSERT_TRUE(editor.isRunning()) << editor.waitForEnd();
    EXPECT_TRUE(windows.protocolsOf(window).contains("WM_DELETE_WINDOW"))
        << windows.protocolsOf(window).joinIntoString(" ");

    // Now the window manager: its close request ends the editor in order.
    const auto closed = [&]
    {
        for (const auto current : windows.findWindows(kTitle))
            windows.requestClose(current);
        return waitFor([&] { return !editor.isRunning(); }, 1000);
    };
    ASSERT_TRUE(waitFor(closed, kTimeoutMs)) << "the editor did not quit";
    const auto output = editor.waitForEnd();
    EXPECT_EQ(editor.getExitCode(), 0u) << output;
    EXPECT_TRUE(vxtest::EditorRun::assertionLines(output).isEmpty()) << output;
    juce::StringArray steps;
    steps.addLines(journal.loadFileAsString().trim());
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_EQ(steps[steps.size() - 1], "destroy QuickTimeManager") << "shut-down ran to its end";
    root.deleteRecursively();
}
