// The files the editor reads at start, as the user may have left them: a
// named pipe or a link to a device at the preferences file's path, a
// preferences file that a text editor began with a byte order mark, and
// settings whose read fails with an input/output error. The editor starts,
// shows its window and quits in order; the pipe and the link are set aside,
// the marked file's settings are kept, and settings it could not read stay
// where they are, with nothing written over them.

#include <functional>
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/app/EditorRun.h"
#include "tests/app/X11Windows.h"
#include "tests/support/ComponentSnapshot.h"
#include "tests/support/StartedProcess.h"

namespace
{
using vxtest::waitFor;

const juce::String kTitle = "vexaGRAINBOX Editor - ";
const char* const kPreferences = "home/.config/vexaGRAINBOX/VESK vexaGRAINBOX Editor Preferences.xml";
const char* const kGlobalSettings = "VESK vexaGRAINBOX Editor Global Settings.vxgbx_glob";

/** A link to a file that fstat takes for a regular file and whose read
    fails with an input/output error. */
const juce::File kFailingRead("/proc/self/mem");

bool run(const juce::StringArray& command)
{
    return vxtest::StartedProcess::run(command, vxtest::kGenerousTimeoutMs) == 0;
}

/** The type of what is at the path itself, a link not followed; 0 for nothing. */
mode_t typeAt(const juce::File& path)
{
    struct stat info
    {
    };
    return ::lstat(path.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

/** Keeps a picture of the window in the build's screenshot folder once it
    has painted (a new window is black for a moment). */
void photograph(unsigned long window, const juce::String& name)
{
    const auto folder = vxtest::getSnapshotFolder();
    folder.createDirectory();
    const auto file = folder.getChildFile("start_files_" + name + ".png").getFullPathName();
    const auto painted = [&]
    {
        juce::String mean;
        return run({"import", "-window", juce::String(window), file}) &&
               vxtest::StartedProcess::run({"convert", file, "-format", "%[fx:mean]", "info:"},
                                           vxtest::kGenerousTimeoutMs, &mean) == 0 &&
               mean.getDoubleValue() > 0.0;
    };
    EXPECT_TRUE(waitFor(painted)) << name;
}
} // namespace

TEST(StartFiles, TheEditorStartsWhateverIsAtThePreferencesPathAndKeepsMarkedSettings)
{
    const vxtest::X11Windows windows;
    ASSERT_TRUE(windows.isOpen()) << "this test needs an X display";
    const auto root =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("start", "");

    // The waveform editor hidden: a setting that shows in the window's height.
    const auto marked = juce::String::fromUTF8("\xEF\xBB\xBF") +
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<VexaGrainboxEditorPreferences>\n"
                        "  <ShowWaveformEditor Value=\"false\"/>\n"
                        "  <KnobMode Value=\"1\"/>\n"
                        "</VexaGrainboxEditorPreferences>\n";
    const struct
    {
        const char* name;
        std::function<bool(const juce::File&)> make;
        mode_t setAside; // 0: nothing is set aside
        bool unread;     // the settings could not be read, and stay as they are
    } cases[] = {
        {"pipe", [](const juce::File& f) { return ::mkfifo(f.getFullPathName().toRawUTF8(), 0600) == 0; },
         S_IFIFO, false},
        {"device_link",
         [](const juce::File& f) { return juce::File("/dev/zero").createSymbolicLink(f, true); }, S_IFLNK,
         false},
        {"byte_order_mark",
         [&](const juce::File& f) { return f.replaceWithText(marked, false, false, nullptr); }, 0, false},
        {"input_output_error",
         [](const juce::File& f)
         {
             return kFailingRead.createSymbolicLink(f, true) &&
                    kFailingRead.createSymbolicLink(f.getSiblingFile(kGlobalSettings), true);
         },
         0, true},
    };
    int defaultHeight = 0;
    // Each case on its own: one that fails leaves the others to run.
    const auto start = [&](const auto& c)
    {
        SCOPED_TRACE(c.name);
        const vxtest::EditorUser user(root.getChildFile(c.name));
        const auto preferences = user.getRoot().getChildFile(kPreferences);
        const auto aside = preferences.getSiblingFile(preferences.getFileName() + ".unreadable");
        ASSERT_TRUE(preferences.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE(c.make(preferences));

        vxtest::EditorRun editor(user, root);
        ASSERT_TRUE(editor.isStarted());
        unsigned long window = 0;
        waitFor([&] { return !editor.isRunning() || (window = windows.findWindow(kTitle)) != 0; });
        ASSERT_NE(window, 0u) << "no window; the editor "
                              << (editor.isRunning()
                                      ? juce::String("waits")
                                      : "ended with status " + juce::String(editor.getExitCode()) + ":\n" +
                                            editor.waitForEnd());
        photograph(window, c.name);
        const int height = windows.sizeOf(window).second;

        ASSERT_TRUE(waitFor(
            [&]
            {
                for (const auto shown : windows.findWindows(kTitle))
                    windows.requestClose(shown);
                return waitFor([&] { return !editor.isRunning(); }, 1000);
            }))
            << "the editor did not quit";
        const auto output = editor.waitForEnd();
        EXPECT_EQ(editor.getExitCode(), 0u) << output;
        EXPECT_TRUE(vxtest::EditorRun::assertionLines(output).isEmpty()) << output;

        EXPECT_EQ(typeAt(aside), c.setAside);
        if (c.unread)
        {
            for (const auto& file : {preferences, preferences.getSiblingFile(kGlobalSettings)})
            {
                EXPECT_EQ(typeAt(file), static_cast<mode_t>(S_IFLNK)) << file.getFileName();
                EXPECT_EQ(file.getLinkedTarget(), kFailingRead) << file.getFileName() << ": written over";
            }
            return;
        }
        EXPECT_EQ(typeAt(preferences), static_cast<mode_t>(S_IFREG))
            << "the settings were written at the end";
        const auto written = juce::XmlDocument::parse(preferences);
        ASSERT_NE(written, nullptr);
        const auto value = [&](const char* key)
        {
            const auto* child = written->getChildByName(key);
            return child != nullptr ? child->getStringAttribute("Value") : juce::String();
        };
        if (c.setAside == 0)
        {
            EXPECT_EQ(value("ShowWaveformEditor"), "false") << "the marked file's settings are kept";
            EXPECT_EQ(value("KnobMode"), "1");
            EXPECT_LT(height, defaultHeight) << "the window opened without the waveform editor";
        }
        else
        {
            EXPECT_EQ(value("ShowWaveformEditor"), "true");
            defaultHeight = height;
        }
    };
    for (const auto& c : cases)
        start(c);
    EXPECT_EQ(typeAt(juce::File("/dev/zero")), static_cast<mode_t>(S_IFCHR));
    root.deleteRecursively();
}
