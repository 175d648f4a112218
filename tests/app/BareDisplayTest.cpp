#include <csignal>
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "tests/app/EditorRun.h"
#include "tests/app/X11Windows.h"
#include "tests/support/StartedProcess.h"

namespace
{
using vxtest::waitFor;

// The main window's title: the application name, then the file's.
const juce::String kTitle = "vexaGRAINBOX Editor - ";
const juce::String kQuestion = "Save Changes?";
constexpr int kTimeoutMs = 60000;

/** Focuses the window and presses the keys, as a keyboard does. */
void press(unsigned long window, const char* keys)
{
    vxtest::StartedProcess::run({"xdotool", "windowfocus", "--sync", juce::String(window), "key", keys},
                                kTimeoutMs);
}
} // namespace

// A window manager that starts after the editor finds the close protocol
// declared; its close button then brings the save question over unsaved work
// instead of ending the process.
TEST(BareDisplay, AWindowManagerThatStartsLaterClosesThroughTheSaveQuestion)
{
    vxtest::X11Windows windows;
    ASSERT_TRUE(windows.isOpen()) << "this test needs an X display";
    ASSERT_FALSE(windows.atomExists("WM_DELETE_WINDOW"))
        << "the display is not bare: run this test on an X server of its own";

    const auto root =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("bare", "");
    const vxtest::EditorUser user(root.getChildFile("user"));
    const auto journal = root.getChildFile("journal.txt");
    // The tone, given on the command line, is loaded into sample 0: unsaved work.
    ASSERT_TRUE(vxtest::writeTone(root.getChildFile("tone.wav")));
    vxtest::EditorRun editor(user, root, {"tone.wav"}, journal);
    ASSERT_TRUE(editor.isStarted());

    unsigned long window = 0;
    ASSERT_TRUE(waitFor([&] { return !editor.isRunning() || (window = windows.findWindow(kTitle)) != 0; },
                        kTimeoutMs));
    ASSERT_TRUE(editor.isRunning()) << editor.waitForEnd();
    EXPECT_TRUE(windows.protocolsOf(window).contains("WM_DELETE_WINDOW"))
        << windows.protocolsOf(window).joinIntoString(" ");
    // The window system sets the window's process a moment after the window shows.
    int pid = 0;
    ASSERT_TRUE(
        waitFor([&] { return !editor.isRunning() || (pid = windows.processOf(window)) > 0; }, kTimeoutMs));
    ASSERT_GT(pid, 0);

    // Now the window manager's close button, once a second until it is heard.
    unsigned long question = 0;
    const auto asked = [&]
    {
        for (const auto current : windows.findWindows(kTitle))
            windows.requestClose(current);
        return waitFor([&] { return !editor.isRunning() || (question = windows.findWindow(kQuestion)) != 0; },
                       1000);
    };
    ASSERT_TRUE(waitFor(asked, kTimeoutMs)) << "no save question";
    ASSERT_TRUE(editor.isRunning()) << editor.waitForEnd();

    // Cancel (Escape) stays.
    const auto answered = [&]
    {
        if (const auto box = windows.findWindow(kQuestion); box != 0)
            press(box, "Escape");
        return waitFor([&] { return windows.findWindow(kQuestion) == 0; }, 1000);
    };
    ASSERT_TRUE(waitFor(answered, kTimeoutMs));
    EXPECT_TRUE(editor.isRunning());

    // A signal ends it in order, without a question.
    ::kill(pid, SIGTERM);
    ASSERT_TRUE(waitFor([&] { return !editor.isRunning(); }, kTimeoutMs)) << "the editor did not quit";
    const auto output = editor.waitForEnd();
    EXPECT_EQ(editor.getExitCode(), 0u) << output;
    EXPECT_TRUE(vxtest::EditorRun::assertionLines(output).isEmpty()) << output;
    juce::StringArray steps;
    steps.addLines(journal.loadFileAsString().trim());
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_TRUE(steps.contains("open " + root.getChildFile("tone.wav").getFullPathName()));
    EXPECT_EQ(steps[steps.size() - 1], "destroy QuickTimeManager") << "shut-down ran to its end";
    root.deleteRecursively();
}
