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
        waitFor([&] { return !editor.isRunning() || (window = windows.findWindow(kTitle)) != 0; }, 120000))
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
    ASSERT_TRUE(waitFor(quitAsked, 120000)) << "the editor did not quit";
    EXPECT_EQ(editor.getExitCode(), 0u);

    juce::StringArray steps;
    steps.addLines(journal.getFile().loadFileAsString().trim());
    ASSERT_FALSE(steps.isEmpty()) << "the editor wrote no journal";
    EXPECT_EQ(steps[0], "create QuickTimeManager");
    EXPECT_TRUE(steps.contains("destroy GuiController"));
    EXPECT_EQ(steps[steps.size() - 1], "destroy QuickTimeManager") << "shut-down ran to its end";
}
