#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "tests/app/X11Windows.h"

namespace
{
const juce::String kTitle = "vexaGRAINBOX Editor/Zavorurid";

/** Polls until the condition holds or the time is up. */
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
/** Ends the child process if it is still running when the test leaves. */
class ScopedKill
{
public:
    explicit ScopedKill(juce::ChildProcess& process) : m_process(process) {}
    ~ScopedKill()
    {
        if (m_process.isRunning())
            m_process.kill();
    }
    ScopedKill(const ScopedKill&) = delete;
    ScopedKill& operator=(const ScopedKill&) = delete;

private:
    juce::ChildProcess& m_process;
};
} // namespace

TEST(EditorProcess, OpensItsWindowAndShutsDownInOrderWhenClosed)
{
    vxtest::X11Windows windows;
    ASSERT_TRUE(windows.isOpen()) << "this test needs an X display";

    juce::TemporaryFile journal;
    setenv("VXGBX_LIFECYCLE_JOURNAL", journal.getFile().getFullPathName().toRawUTF8(), 1);
    juce::ChildProcess editor;
    ASSERT_TRUE(editor.start(juce::StringArray{VXGBX_EDITOR_PATH}, 0));
    const ScopedKill killOnFailure(editor);
    unsetenv("VXGBX_LIFECYCLE_JOURNAL");

    unsigned long window = 0;
    ASSERT_TRUE(
        waitFor([&] { return !editor.isRunning() || (window = windows.findWindow(kTitle)) != 0; }, 20000))
        << "no window titled " << kTitle;
    ASSERT_TRUE(editor.isRunning())
        << "the editor ended before it opened its window; another instance may be "
           "running (only one may run at a time)";

    // The window system may replace a window's native peer while it is being
    // set up (title bar, menu bar): ask again, once a second, as a user would,
    // whichever window holds the title by then.
    const auto quitAsked = [&]
    {
        if (const auto current = windows.findWindow(kTitle); current != 0)
            windows.requestClose(current);
        return waitFor([&] { return !editor.isRunning(); }, 1000);
    };
    ASSERT_TRUE(waitFor(quitAsked, 20000)) << "the editor did not quit";
    EXPECT_EQ(editor.getExitCode(), 0u);

    juce::StringArray steps;
    steps.addLines(journal.getFile().loadFileAsString().trim());
    ASSERT_FALSE(steps.isEmpty()) << "the editor wrote no journal";
    EXPECT_EQ(steps[0], "create QuickTimeManager");
    EXPECT_TRUE(steps.contains("destroy GuiController"));
    EXPECT_EQ(steps[steps.size() - 1], "destroy QuickTimeManager") << "shut-down ran to its end";
}

namespace
{
/** The output of a command, trimmed. */
juce::String outputOf(const juce::StringArray& command)
{
    juce::ChildProcess process;
    if (!process.start(command))
        return {};
    return process.readAllProcessOutput().trim();
}

/** The editor's first visible window without a title (the message box), or "". */
juce::String untitledWindow()
{
    for (const auto& id : juce::StringArray::fromLines(
             outputOf({"xdotool", "search", "--onlyvisible", "--class", "vexaGRAINBOX"})))
        if (id.trim().isNotEmpty() && outputOf({"xdotool", "getwindowname", id.trim()}).isEmpty())
            return id.trim();
    return {};
}
} // namespace

// Without VXGBX_NO_AUDIO on a machine without audio output (CI), the start-up
// warns that there is no sound; OK goes on to the window.
TEST(EditorProcess, WarnsOfTheMissingAudioDeviceAndGoesOnAfterOk)
{
    vxtest::X11Windows windows;
    ASSERT_TRUE(windows.isOpen()) << "this test needs an X display";
    const juce::String noAudio = juce::SystemStats::getEnvironmentVariable("VXGBX_NO_AUDIO", {});
    unsetenv("VXGBX_NO_AUDIO");
    juce::ChildProcess editor;
    const bool started = editor.start(juce::StringArray{VXGBX_EDITOR_PATH}, 0);
    if (noAudio.isNotEmpty())
        setenv("VXGBX_NO_AUDIO", noAudio.toRawUTF8(), 1);
    ASSERT_TRUE(started);
    const ScopedKill killOnFailure(editor);

    juce::String box;
    ASSERT_TRUE(waitFor([&] { return !editor.isRunning() || (box = untitledWindow()).isNotEmpty(); }, 20000))
        << "no message box";
    ASSERT_TRUE(editor.isRunning());
    EXPECT_EQ(windows.findWindow(kTitle), 0ul) << "the box comes before the main window";

    const auto run = [](const juce::StringArray& command)
    {
        juce::ChildProcess process;
        ASSERT_TRUE(process.start(command, 0));
        process.waitForProcessToFinish(30000);
    };
    run({"import", "-window", box,
         juce::File(VXGBX_SCREENSHOT_DIR).getChildFile("audio-warning.png").getFullPathName()});
    // The keyboard goes to the box, as a window manager would hand it over.
    run({"xdotool", "windowfocus", box});
    run({"xdotool", "key", "Return"});
    unsigned long window = 0;
    ASSERT_TRUE(
        waitFor([&] { return !editor.isRunning() || (window = windows.findWindow(kTitle)) != 0; }, 20000))
        << "no window after OK";
    const auto quitAsked = [&]
    {
        if (const auto current = windows.findWindow(kTitle); current != 0)
            windows.requestClose(current);
        return waitFor([&] { return !editor.isRunning(); }, 1000);
    };
    ASSERT_TRUE(waitFor(quitAsked, 20000)) << "the editor did not quit";
}
