#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <iostream>
#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "common/DataCenter/BankData.h"
#include "library/tbx/SafeFileWriter.h"
#include "tests/app/EditorRun.h"
#include "tests/app/X11Windows.h"
#include "tests/support/ComponentSnapshot.h"
#include "tests/support/LookingWindowManager.h"
#include "tests/support/ScopedUmask.h"
#include "tests/support/StartedProcess.h"

namespace
{
using vxtest::waitFor;

// The main window's title: the application name, then the file's.
const juce::String kTitle = "vexaGRAINBOX Editor - ";
// The application's name, the title of a window that has none of its own.
const juce::String kApplication = "vexaGRAINBOX Editor/Zavorurid";
const juce::String kSessionTitle = "Receive Current Bank";
const juce::String kQuestion = "Save Changes?";
const juce::String kSaveBankChooser = "Save Bank File";
// Generous: a loaded machine or a sanitizer build starts slowly; the waits end
// as soon as the condition holds.
constexpr int kStartTimeoutMs = 60000;

/** The permission bits of what the path leads to; 0 when nothing is there. */
mode_t modeOf(const juce::File& path)
{
    struct stat info = {};
    return ::stat(path.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_mode & 07777 : 0;
}

/** The owner of what the path leads to; -1 when nothing is there. */
uid_t ownerOf(const juce::File& path)
{
    struct stat info = {};
    return ::stat(path.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_uid : static_cast<uid_t>(-1);
}

/** A folder of the test's own, removed at the end. */
class EditorProcess : public testing::Test
{
protected:
    // One connection for the whole suite: an X server without clients resets
    // itself, and a connection asked for meanwhile is refused.
    static void SetUpTestSuite() { display = std::make_unique<vxtest::X11Windows>(); }
    static void TearDownTestSuite() { display.reset(); }

    void SetUp() override { ASSERT_TRUE(windows.isOpen()) << "this test needs an X display"; }
    void TearDown() override { root.deleteRecursively(); }

    /** Waits until the editor's window shows; 0 when it ended first. */
    unsigned long waitForWindow(vxtest::EditorRun& editor, int count = 1)
    {
        unsigned long window = 0;
        waitFor(
            [&]
            {
                const auto found = windows.findWindows(kTitle);
                if (found.size() >= count)
                    window = found.getLast();
                return !editor.isRunning() || window != 0;
            },
            kStartTimeoutMs);
        return editor.isRunning() ? window : 0;
    }

    /** Asks the editor's window to close, once a second, as a user would: the
        window system may replace a window's native peer while it is being set
        up (title bar, menu bar). True when the editor ended. */
    bool closeWindows(vxtest::EditorRun& editor)
    {
        const auto quitAsked = [&]
        {
            for (const auto window : windows.findWindows(kTitle))
                windows.requestClose(window);
            return waitFor([&] { return !editor.isRunning(); }, 1000);
        };
        return waitFor(quitAsked, kStartTimeoutMs);
    }

    /** Expects an orderly end: exit code 0, no assertion, the journal run to its end. */
    void expectOrderlyEnd(vxtest::EditorRun& editor, const juce::File& journal)
    {
        ASSERT_TRUE(waitFor([&] { return !editor.isRunning(); }, kStartTimeoutMs))
            << "the editor did not quit";
        const auto output = editor.waitForEnd();
        EXPECT_EQ(editor.getExitCode(), 0u);
        EXPECT_TRUE(vxtest::EditorRun::assertionLines(output).isEmpty()) << output;
        if (journal == juce::File())
            return;
        juce::StringArray steps;
        steps.addLines(journal.loadFileAsString().trim());
        ASSERT_FALSE(steps.isEmpty()) << "the editor wrote no journal";
        EXPECT_EQ(steps[0], "create QuickTimeManager");
        EXPECT_TRUE(steps.contains("destroy GuiController"));
        EXPECT_EQ(steps[steps.size() - 1], "destroy QuickTimeManager") << "shut-down ran to its end";
    }

    /** A bank file named HANDED in a folder of its own, for a later launch to hand over. */
    static bool writeHandedBank(const juce::File& file)
    {
        BankData bank;
        bank.setBankName("HANDED");
        return file.getParentDirectory().createDirectory().wasOk() &&
               SafeFileWriter::write(file, [&](juce::OutputStream& s) { return bank.saveToStream(&s); });
    }

    /** A second launch of the user, from another folder, given a bank file by
        its name there: it must hand the file to the running editor and end
        with status 0, leaving that editor running. The file handed over. */
    juce::File expectSecondLaunchHandsOver(const vxtest::EditorUser& user, vxtest::EditorRun& running,
                                           const juce::StringArray& unset = {})
    {
        const auto elsewhere = root.getChildFile("elsewhere");
        const auto file = elsewhere.getChildFile("handed over.vxgbx_bank");
        EXPECT_TRUE(writeHandedBank(file));
        vxtest::EditorRun second(user, elsewhere, {file.getFileName()}, {}, {}, unset);
        EXPECT_TRUE(second.isStarted());
        EXPECT_TRUE(waitFor([&] { return !second.isRunning(); }, kStartTimeoutMs))
            << "the second launch stayed";
        const auto output = second.waitForEnd();
        EXPECT_EQ(second.getExitCode(), 0u) << output;
        EXPECT_TRUE(vxtest::EditorRun::assertionLines(output).isEmpty()) << output;
        EXPECT_TRUE(running.isRunning());
        return file;
    }

    /** Closes the editor's window once a second until the save question
        shows: the editor refuses while a dialog shows or files wait to be
        opened, so every file it took has been opened by then. It then ends
        by a signal, in order. */
    void endAfterTheSaveQuestion(vxtest::EditorRun& editor, unsigned long window)
    {
        int pid = 0;
        ASSERT_TRUE(waitFor([&] { return !editor.isRunning() || (pid = windows.processOf(window)) > 0; },
                            kStartTimeoutMs));
        ASSERT_GT(pid, 0);
        const auto asked = [&]
        {
            for (const auto shown : windows.findWindows(kTitle))
                windows.requestClose(shown);
            return waitFor([&] { return !editor.isRunning() || windows.findWindow(kQuestion) != 0; }, 1000);
        };
        ASSERT_TRUE(waitFor(asked, kStartTimeoutMs)) << "no save question";
        ASSERT_TRUE(editor.isRunning());
        ::kill(pid, SIGTERM);
    }

    /** The journal's steps that begin with the prefix, without it. */
    static juce::StringArray stepsOf(const juce::File& journal, const juce::String& prefix)
    {
        juce::StringArray steps, found;
        steps.addLines(journal.loadFileAsString());
        for (const auto& step : steps)
            if (step.startsWith(prefix))
                found.add(step.fromFirstOccurrenceOf(prefix, false, false));
        return found;
    }

    /** Runs a tool to its end, killed and reaped when it outlasts the generous
        bound; true when it ended with status 0. Its output, when asked for. */
    static bool runTool(const juce::StringArray& command, juce::String* output = nullptr)
    {
        return vxtest::StartedProcess::run(command, kStartTimeoutMs, output,
                                           vxtest::StartedProcess::Kept::outputOnly) == 0;
    }

    /** Gives the window the focus, then sends the keys as a keyboard does. */
    static bool press(unsigned long window, const char* keys)
    {
        return runTool(
            {"xdotool", "windowfocus", "--sync", juce::String(window), "key", "--clearmodifiers", keys});
    }

    /** Saves a picture of the window in the build's screenshot folder once it
        has painted (a new window is black for a moment). */
    static void photograph(unsigned long window, const juce::String& name)
    {
        const auto folder = vxtest::getSnapshotFolder();
        folder.createDirectory();
        const auto file = folder.getChildFile(name + ".png").getFullPathName();
        const auto painted = [&]
        {
            juce::String mean;
            return runTool({"import", "-window", juce::String(window), file}) &&
                   runTool({"convert", file, "-format", "%[fx:mean]", "info:"}, &mean) &&
                   mean.getDoubleValue() > 0.0;
        };
        EXPECT_TRUE(waitFor(painted, kStartTimeoutMs)) << name;
    }

    static inline std::unique_ptr<vxtest::X11Windows> display;
    vxtest::X11Windows& windows = *display;
    vxtest::EditorRun* current = nullptr;
    juce::File root =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("app", "");
};
} // namespace

TEST_F(EditorProcess, OpensItsWindowAndShutsDownInOrderWhenClosed)
{
    const vxtest::EditorUser user(root.getChildFile("user"));
    const auto journal = root.getChildFile("journal.txt");
    vxtest::EditorRun editor(user, root, {}, journal);
    ASSERT_TRUE(editor.isStarted());
    ASSERT_NE(waitForWindow(editor), 0u) << "no window titled " << kTitle;
    ASSERT_TRUE(closeWindows(editor)) << "the editor did not quit";
    expectOrderlyEnd(editor, journal);
}

// Task bars and docks put the window with the launcher whose StartupWMClass
// names its class, and show the icon it declares: the generated one.
TEST_F(EditorProcess, TheWindowNamesTheLaunchersClassAndShowsTheGeneratedIcon)
{
    const vxtest::EditorUser user(root.getChildFile("user"));
    vxtest::EditorRun editor(user, root);
    ASSERT_TRUE(editor.isStarted());
    const auto window = waitForWindow(editor);
    ASSERT_NE(window, 0u) << "no window titled " << kTitle;
    EXPECT_EQ(windows.classOf(window),
              std::make_pair(juce::String("vexagrainbox-editor"), juce::String("vexagrainbox-editor")));

    const auto resources = juce::SystemStats::getEnvironmentVariable("VXGBX_RESOURCES", {});
    const auto expected =
        juce::ImageFileFormat::loadFrom(juce::File(resources).getChildFile("ApplicationIcon.png"));
    ASSERT_TRUE(expected.isValid()) << "no ApplicationIcon.png in " << resources;
    const auto icon = windows.iconOf(window);
    ASSERT_EQ(icon.width, expected.getWidth());
    ASSERT_EQ(icon.height, expected.getHeight());
    int different = 0;
    for (int y = 0; y < icon.height; ++y)
        for (int x = 0; x < icon.width; ++x)
            different +=
                icon.argb[static_cast<size_t>(y * icon.width + x)] != expected.getPixelAt(x, y).getARGB();
    EXPECT_EQ(different, 0) << "pixels of the window's icon differ from the generated image";

    ASSERT_TRUE(closeWindows(editor)) << "the editor did not quit";
    expectOrderlyEnd(editor, {});
}

// Every window of the editor, not only the main window, is put with the
// launcher and shows its icon and a title: the start's box (untitled: the
// application's name), the framework's own chooser, Bank Memory and
// Preferences. The chooser answers Escape with Cancel.
TEST_F(EditorProcess, EveryWindowOfTheEditorNamesTheLaunchersClassTheIconAndATitle)
{
    // Without a PATH, neither zenity nor kdialog is found: the framework's own chooser shows.
    const auto noPrograms = root.getChildFile("no-programs");
    ASSERT_TRUE(noPrograms.createDirectory().wasOk());
    const vxtest::EditorUser user(root.getChildFile("user"));
    vxtest::EditorRun editor(user, root, {}, {}, {"VXGBX_NO_AUDIO=", "PATH=" + noPrograms.getFullPathName()});
    ASSERT_TRUE(editor.isStarted());
    const auto expectIdentity = [&](unsigned long window, const vxtest::WindowIcon& icon)
    {
        EXPECT_EQ(windows.classOf(window),
                  std::make_pair(juce::String("vexagrainbox-editor"), juce::String("vexagrainbox-editor")));
        EXPECT_TRUE(windows.titleOf(window).isNotEmpty());
        const auto declared = windows.iconOf(window);
        EXPECT_EQ(declared.width, icon.width);
        EXPECT_TRUE(declared.argb == icon.argb) << "the icon differs from the main window's";
    };

    // The start warns that there is no sound, in a box of the application's name.
    unsigned long box = 0;
    ASSERT_TRUE(waitFor([&] { return !editor.isRunning() || (box = windows.findWindow(kApplication)) != 0; },
                        kStartTimeoutMs))
        << "no box titled " << kApplication;
    ASSERT_TRUE(editor.isRunning()) << editor.waitForEnd();
    // A box found by its title may not have declared its icon yet.
    waitFor([&] { return windows.iconOf(box).width > 0; }, kStartTimeoutMs);
    const auto boxIdentity = std::make_pair(windows.classOf(box), windows.iconOf(box));
    const int process = windows.processOf(box);
    ASSERT_TRUE(waitFor([&] { return windows.shownWindowsOf(process).contains(box); }, kStartTimeoutMs));
    ASSERT_TRUE(press(box, "Return"));
    const auto main = waitForWindow(editor);
    ASSERT_NE(main, 0u) << "no window titled " << kTitle;
    const auto icon = windows.iconOf(main);
    ASSERT_GT(icon.width, 0);
    EXPECT_EQ(boxIdentity.first, windows.classOf(main)) << "message box";
    EXPECT_TRUE(boxIdentity.second.argb == icon.argb) << "message box";

    const struct
    {
        const char* kind;
        const char* keys;
        bool closesByEscape;
    } cases[] = {
        {"chooser", "ctrl+o", true},
        {"Bank Memory", "ctrl+b", false},
        {"Preferences", "ctrl+comma", false},
    };
    const auto before = windows.shownWindowsOf(process);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        juce::Array<unsigned long> shown;
        const auto newWindows = [&]
        {
            shown = windows.shownWindowsOf(process);
            shown.removeValuesIn(before);
            return shown;
        };
        ASSERT_TRUE(press(main, c.keys));
        ASSERT_TRUE(waitFor([&] { return !newWindows().isEmpty(); }, kStartTimeoutMs)) << "no window";
        for (const auto window : shown)
            expectIdentity(window, icon);
        for (const auto window : shown)
        {
            if (c.closesByEscape)
                EXPECT_TRUE(press(window, "Escape"));
            else
                windows.requestClose(window);
        }
        EXPECT_TRUE(waitFor([&] { return newWindows().isEmpty(); }, kStartTimeoutMs)) << "the window stayed";
    }
    ASSERT_TRUE(closeWindows(editor)) << "the editor did not quit";
    EXPECT_TRUE(vxtest::EditorRun::assertionLines(editor.waitForEnd()).isEmpty());
}

// Every window of the editor shows its content from the moment the display
// shows it, also while the editor gets no time to paint: a window manager
// that holds the server as it shows a window (a loaded machine) sees what the
// window settles at, not the screen or the window below it.
TEST_F(EditorProcess, EveryWindowShowsItsContentFromTheMomentItIsShown)
{
    LookingWindowManager manager;
    ASSERT_TRUE(manager.isOpen()) << "another window manager runs";
    const vxtest::EditorUser user(root.getChildFile("user"));
    vxtest::EditorRun editor(user, root, {}, {}, {"VXGBX_NO_AUDIO="});
    ASSERT_TRUE(editor.isStarted());

    // What it showed is what it shows once it stopped changing.
    const auto expectShownAsSettled = [&](unsigned long window, const juce::String& name)
    {
        SCOPED_TRACE(name.toStdString());
        juce::Image shown, settled;
        ASSERT_TRUE(waitFor([&] { return (shown = manager.shownImage(window)).isValid(); }, kStartTimeoutMs))
            << "not shown through the window manager";
        const auto stable = [&]
        {
            const auto before = manager.look(window);
            juce::Thread::sleep(300);
            settled = manager.look(window);
            return LookingWindowManager::sameShare(before, settled) == 1.0;
        };
        ASSERT_TRUE(waitFor(stable, kStartTimeoutMs)) << "it kept changing";
        const auto folder = vxtest::getSnapshotFolder();
        folder.createDirectory();
        juce::PNGImageFormat png;
        juce::FileOutputStream out(folder.getChildFile("shown_" + name + ".png"));
        if (out.openedOk() && out.setPosition(0) && out.truncate().wasOk())
            png.writeImageToStream(shown, out);
        const auto share = LookingWindowManager::sameShare(shown, settled);
        std::cout << name << " " << shown.getWidth() << "x" << shown.getHeight() << " settled "
                  << settled.getWidth() << "x" << settled.getHeight() << ": "
                  << juce::roundToInt(share * 100.0) << " % of the pixels shown at once are as settled\n";
        EXPECT_GE(share, 0.9) << "it showed something else than its content";
    };

    unsigned long box = 0;
    ASSERT_TRUE(waitFor([&] { return !editor.isRunning() || (box = windows.findWindow(kApplication)) != 0; },
                        kStartTimeoutMs))
        << "no box titled " << kApplication;
    expectShownAsSettled(box, "start_box");
    ASSERT_TRUE(press(box, "Return"));
    const auto main = waitForWindow(editor);
    ASSERT_NE(main, 0u) << "no window titled " << kTitle;
    expectShownAsSettled(main, "main_window");

    const struct
    {
        const char* name;
        const char* keys;
    } cases[] = {{"bank_memory", "ctrl+b"}, {"preferences", "ctrl+comma"}};
    for (const auto& c : cases)
    {
        const auto before = manager.shownWindows();
        juce::Array<unsigned long> added;
        ASSERT_TRUE(press(main, c.keys));
        ASSERT_TRUE(waitFor(
            [&]
            {
                added = manager.shownWindows();
                added.removeValuesIn(before);
                return !added.isEmpty();
            },
            kStartTimeoutMs))
            << "no window for " << c.name;
        for (const auto window : added)
            expectShownAsSettled(window, c.name);
        for (const auto window : added)
            windows.requestClose(window);
    }
    ASSERT_TRUE(closeWindows(editor)) << "the editor did not quit";
    EXPECT_TRUE(vxtest::EditorRun::assertionLines(editor.waitForEnd()).isEmpty());
}

TEST_F(EditorProcess, TwoUsersRunAtOnce)
{
    const vxtest::EditorUser first(root.getChildFile("first")), second(root.getChildFile("second"));
    vxtest::EditorRun firstEditor(first, root), secondEditor(second, root);
    ASSERT_TRUE(firstEditor.isStarted() && secondEditor.isStarted());
    ASSERT_TRUE(waitFor(
        [&] {
            return windows.findWindows(kTitle).size() >= 2 || !firstEditor.isRunning() ||
                   !secondEditor.isRunning();
        },
        kStartTimeoutMs));
    EXPECT_TRUE(firstEditor.isRunning());
    EXPECT_TRUE(secondEditor.isRunning()) << secondEditor.waitForEnd();
    for (const auto* user : {&first, &second})
        EXPECT_TRUE(user->getRoot()
                        .getChildFile("home/.config/vexaGRAINBOX/vexaGRAINBOX-editor.lock")
                        .existsAsFile());

    for (const auto window : windows.findWindows(kTitle))
        windows.requestClose(window);
    ASSERT_TRUE(closeWindows(firstEditor));
    ASSERT_TRUE(closeWindows(secondEditor));
    expectOrderlyEnd(firstEditor, {});
    expectOrderlyEnd(secondEditor, {});
}

TEST_F(EditorProcess, ASecondLaunchHandsItsFileToTheRunningEditorAndQuits)
{
    const vxtest::EditorUser user(root.getChildFile("user"));
    const auto journal = root.getChildFile("journal.txt");
    vxtest::EditorRun running(user, root, {}, journal);
    ASSERT_NE(waitForWindow(running), 0u);

    // A bank file given by a name relative to the second launch's own folder.
    const auto file = expectSecondLaunchHandsOver(user, running);
    EXPECT_EQ(windows.findWindows(kTitle).size(), 1);

    // The running editor opened it (the journal tells once the editor has ended).
    ASSERT_TRUE(closeWindows(running));
    expectOrderlyEnd(running, journal);
    juce::StringArray steps;
    steps.addLines(journal.loadFileAsString());
    EXPECT_TRUE(steps.contains("open " + file.getFullPathName())) << steps.joinIntoString("\n");
}

// Launches of one user may differ in their environment: the editor runs
// with a private runtime folder, a later launch has none. That one still
// finds the editor and hands its file over, also with a home of about 100
// characters, whose runtime folder's socket path is too long for a socket's
// address.
TEST_F(EditorProcess, ALaunchWithoutTheRuntimeFolderHandsItsFileToTheEditorThatHasOne)
{
    const auto name =
        "user" + juce::String::repeatedString("u", juce::jmax(0, 100 - root.getFullPathName().length() - 10));
    const vxtest::EditorUser user(root.getChildFile(name));
    const auto home = user.getRoot().getChildFile("home").getFullPathName();
    ASSERT_GE(home.length(), 95) << home;
    const auto journal = root.getChildFile("journal.txt");
    vxtest::EditorRun running(user, root, {}, journal);
    ASSERT_NE(waitForWindow(running), 0u);

    const auto file = expectSecondLaunchHandsOver(user, running, {"XDG_RUNTIME_DIR"});

    ASSERT_TRUE(closeWindows(running));
    expectOrderlyEnd(running, journal);
    EXPECT_EQ(stepsOf(journal, "open "), juce::StringArray{file.getFullPathName()});
}

// Under a file-creation mask that lets the group write (as users with a
// group of their own have), a preferences folder that earlier versions made
// 0775 is still the user's one place for the lock: the editor takes the
// group's write away, and a second launch hands its file over and ends.
TEST_F(EditorProcess, UnderAGroupWritableMaskASecondLaunchHandsOverThroughTheMendedFolder)
{
    const vxtest::ScopedUmask mask(002);
    const vxtest::EditorUser user(root.getChildFile("user"));
    const auto preferences = user.getRoot().getChildFile("home/.config/vexaGRAINBOX");
    ASSERT_TRUE(preferences.createDirectory());
    ASSERT_EQ(::chmod(preferences.getFullPathName().toRawUTF8(), 0775), 0);
    const auto journal = root.getChildFile("journal.txt");
    vxtest::EditorRun running(user, root, {}, journal);
    ASSERT_NE(waitForWindow(running), 0u);

    const auto file = expectSecondLaunchHandsOver(user, running);
    EXPECT_EQ(windows.findWindows(kTitle).size(), 1);
    EXPECT_EQ(modeOf(preferences), 0755u);
    // The folders it makes for itself in the temporary folder are its own too.
    const auto temporary = user.getRoot().getChildFile("tmp/vexaGRAINBOX-" + juce::String(::getuid()));
    EXPECT_EQ(modeOf(temporary), 0700u);
    for (const auto& folder : temporary.findChildFiles(juce::File::findDirectories, false))
        EXPECT_EQ(modeOf(folder), 0700u) << folder.getFullPathName();

    ASSERT_TRUE(closeWindows(running));
    expectOrderlyEnd(running, journal);
    EXPECT_EQ(stepsOf(journal, "open "), juce::StringArray{file.getFullPathName()});
}

// A preferences folder open to all may hold a preferences file that another
// user left there, with their folders for every chooser and the write
// warning off: the editor does not read it, sets it aside and writes its
// own. The stored global settings of theirs go aside the same way.
TEST_F(EditorProcess, APreferencesFileOfAnotherUserInAFolderOpenToAllIsNotRead)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    const uid_t other = 65534;
    const vxtest::EditorUser user(root.getChildFile("user"));
    const auto preferences = user.getRoot().getChildFile("home/.config/vexaGRAINBOX");
    ASSERT_TRUE(preferences.createDirectory());
    ASSERT_EQ(::chmod(preferences.getFullPathName().toRawUTF8(), 0777), 0);
    const auto settings = preferences.getChildFile("VESK vexaGRAINBOX Editor Preferences.xml");
    juce::String planted = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VexaGrainboxEditorPreferences>"
                           "<WarningBeforeWriting Value=\"false\"/><KnobMode Value=\"2\"/>";
    for (const auto* key : {"BackupFileFolder", "BankFileFolder", "SampleFileFolder", "PatternFileFolder",
                            "GlobalFileFolder", "ImportableSampleFolder", "ImportablePatternFolder"})
        planted << "<" << key << " Value=\"/theirs/" << key << "\"/>";
    planted << "</VexaGrainboxEditorPreferences>\n";
    const auto global = preferences.getChildFile("VESK vexaGRAINBOX Editor Global Settings.vxgbx_glob");
    const juce::String theirGlobal = "their global settings";
    for (const auto& [target, text] :
         {std::make_pair(settings, planted), std::make_pair(global, theirGlobal)})
    {
        ASSERT_TRUE(target.replaceWithText(text, false, false, nullptr));
        ASSERT_EQ(::chown(target.getFullPathName().toRawUTF8(), other, other), 0);
        ASSERT_EQ(::chmod(target.getFullPathName().toRawUTF8(), 0666), 0);
    }

    const auto journal = root.getChildFile("journal.txt");
    vxtest::EditorRun editor(user, root, {}, journal);
    ASSERT_NE(waitForWindow(editor), 0u);
    ASSERT_TRUE(closeWindows(editor));
    expectOrderlyEnd(editor, journal);

    EXPECT_EQ(modeOf(preferences), 0755u);
    const auto mask = ::umask(0);
    ::umask(mask);
    for (const auto& [target, text] :
         {std::make_pair(settings, planted), std::make_pair(global, theirGlobal)})
    {
        SCOPED_TRACE(target.getFileName().toStdString());
        const auto aside = target.getSiblingFile(target.getFileName() + ".unreadable");
        EXPECT_EQ(aside.loadFileAsString(), text) << "set aside whole";
        EXPECT_EQ(ownerOf(aside), other);
        EXPECT_EQ(ownerOf(target), ::getuid()) << "written anew as the user's";
        EXPECT_EQ(modeOf(target), 0666u & ~mask) << "a new file's mode, not the other user's";
    }
    const auto written = juce::XmlDocument::parse(settings);
    ASSERT_NE(written, nullptr);
    EXPECT_FALSE(written->toString().contains("/theirs/")) << written->toString();
    EXPECT_EQ(written->getChildByName("WarningBeforeWriting")->getStringAttribute("Value"), "true");
    EXPECT_EQ(written->getChildByName("KnobMode")->getIntAttribute("Value"), 0);
}

// In a preferences folder open to all, another user may plant a link at the
// name of the preferences file or of the stored global settings, naming a
// file of the user's that is missing or empty. The editor takes the others'
// write away from the folder at start, but it judges such a link by its own
// owner: it sets the link aside unfollowed and writes its own files, so the
// file the link names is neither created nor written over. The user's own
// links (a dotfiles manager's, to files of the user's elsewhere) are read and
// written through, and stay links.
TEST_F(EditorProcess, ALinkOfAnotherUserInThePreferencesFolderIsSetAsideAndTheUsersOwnIsFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a link to another user";
    const uid_t other = 65534;
    const vxtest::EditorUser user(root.getChildFile("user"));
    const auto preferences = user.getRoot().getChildFile("home/.config/vexaGRAINBOX");
    const auto dotfiles = user.getRoot().getChildFile("home/dotfiles");
    ASSERT_TRUE(preferences.createDirectory());
    ASSERT_TRUE(dotfiles.createDirectory());
    const juce::String settingsName = "VESK vexaGRAINBOX Editor Preferences.xml";
    const juce::String globalName = "VESK vexaGRAINBOX Editor Global Settings.vxgbx_glob";
    const auto linkTarget = [](const juce::File& link)
    {
        char target[4096] = {};
        const auto length = ::readlink(link.getFullPathName().toRawUTF8(), target, sizeof target - 1);
        return length > 0 ? juce::String::fromUTF8(target, static_cast<int>(length)) : juce::String();
    };
    const auto ownerOfLink = [](const juce::File& link)
    {
        struct stat info = {};
        return ::lstat(link.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_uid : static_cast<uid_t>(-1);
    };
    // name in the folder, the file of the user's it names, and whether that file is there, empty.
    const struct
    {
        const juce::String& name;
        juce::File named;
        bool empty;
    } links[] = {{settingsName, dotfiles.getChildFile("missing settings.xml"), false},
                 {globalName, dotfiles.getChildFile("empty settings.vxgbx_glob"), true}};

    // Another user's links, planted while the folder was open to all.
    ASSERT_EQ(::chmod(preferences.getFullPathName().toRawUTF8(), 0777), 0);
    for (const auto& l : links)
    {
        ASSERT_TRUE(!l.empty || l.named.replaceWithText({}));
        const auto link = preferences.getChildFile(l.name);
        ASSERT_TRUE(l.named.createSymbolicLink(link, true));
        ASSERT_EQ(::lchown(link.getFullPathName().toRawUTF8(), other, other), 0);
    }
    {
        const auto journal = root.getChildFile("journal.txt");
        vxtest::EditorRun editor(user, root, {}, journal);
        ASSERT_NE(waitForWindow(editor), 0u);
        ASSERT_TRUE(closeWindows(editor));
        expectOrderlyEnd(editor, journal);
    }
    EXPECT_EQ(modeOf(preferences), 0755u);
    for (const auto& l : links)
    {
        SCOPED_TRACE(l.name.toStdString());
        const auto file = preferences.getChildFile(l.name);
        const auto aside = file.getSiblingFile(l.name + ".unreadable");
        if (l.empty)
            EXPECT_EQ(l.named.getSize(), 0) << "the file the link names is not written over";
        else
            EXPECT_FALSE(l.named.exists()) << "the file the link names is not created";
        EXPECT_EQ(linkTarget(aside), l.named.getFullPathName()) << "the link is set aside unfollowed";
        EXPECT_EQ(ownerOfLink(aside), other);
        EXPECT_TRUE(file.existsAsFile() && !file.isSymbolicLink())
            << "the user's own file written in its place";
        EXPECT_EQ(ownerOf(file), ::getuid());
        ASSERT_TRUE(aside.deleteFile());
        ASSERT_TRUE(file.deleteFile());
    }

    // The user's own links to files of the user's elsewhere: the settings are
    // read from there and written back there.
    const juce::String knobMode2 =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VexaGrainboxEditorPreferences>"
        "<KnobMode Value=\"2\"/></VexaGrainboxEditorPreferences>\n";
    ASSERT_TRUE(links[0].named.replaceWithText(knobMode2, false, false, nullptr));
    for (const auto& l : links)
        ASSERT_TRUE(l.named.createSymbolicLink(preferences.getChildFile(l.name), true));
    {
        vxtest::EditorRun editor(user, root);
        ASSERT_NE(waitForWindow(editor), 0u);
        ASSERT_TRUE(closeWindows(editor));
        expectOrderlyEnd(editor, {});
    }
    for (const auto& l : links)
    {
        SCOPED_TRACE(l.name.toStdString());
        EXPECT_EQ(linkTarget(preferences.getChildFile(l.name)), l.named.getFullPathName()) << "still a link";
        EXPECT_FALSE(preferences.getChildFile(l.name + ".unreadable").exists());
    }
    const auto written = juce::XmlDocument::parse(links[0].named);
    ASSERT_NE(written, nullptr) << "the settings written through the link";
    EXPECT_EQ(written->getChildByName("KnobMode")->getIntAttribute("Value"), 2) << "read through the link";
    EXPECT_EQ(links[1].named.getSize(), 48) << "the global settings written through the link";
}

// A preferences folder that is not the user's (another user made it first
// in a shared configuration folder, or the user's name for it links to
// another user's folder) is neither read nor written: nothing of the user's
// goes there, and once the main window is up a box names the folder and its
// owner and says that the settings of this run are not kept.
TEST_F(EditorProcess, APreferencesFolderOfAnotherUserIsNotUsedAndTheBoxSaysWhy)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    const uid_t other = 65534;
    const struct
    {
        const char* name;
        bool throughALink;
    } cases[] = {{"another user's folder", false}, {"a link to another user's folder", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const vxtest::EditorUser user(root.getChildFile(c.throughALink ? "linked" : "user"));
        const auto preferences = user.getRoot().getChildFile("home/.config/vexaGRAINBOX");
        const auto theirs = c.throughALink ? root.getChildFile("theirs") : preferences;
        ASSERT_TRUE(theirs.createDirectory());
        ASSERT_EQ(::chown(theirs.getFullPathName().toRawUTF8(), other, other), 0);
        ASSERT_EQ(::chmod(theirs.getFullPathName().toRawUTF8(), 0777), 0);
        ASSERT_TRUE(!c.throughALink || theirs.createSymbolicLink(preferences, true));

        const auto journal = root.getChildFile(juce::String("journal ") + c.name + ".txt");
        vxtest::EditorRun editor(user, root, {}, journal);
        ASSERT_NE(waitForWindow(editor), 0u);
        unsigned long box = 0;
        ASSERT_TRUE(waitFor([&]
                            { return !editor.isRunning() || (box = windows.findWindow(kApplication)) != 0; },
                            kStartTimeoutMs))
            << "no box";
        ASSERT_TRUE(editor.isRunning()) << editor.waitForEnd();
        photograph(box, c.throughALink ? "preferences_folder_linked_to_another_user"
                                       : "preferences_folder_of_another_user");
        ASSERT_TRUE(press(box, "Return"));
        ASSERT_TRUE(closeWindows(editor));
        expectOrderlyEnd(editor, journal);

        EXPECT_EQ(stepsOf(journal, "warned "),
                  juce::StringArray{"Error_PreferencesFolderOfAnotherUser " + preferences.getFullPathName()});
        EXPECT_EQ(theirs.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0)
            << "nothing of the user's is written there";
        EXPECT_EQ(modeOf(theirs), 0777u) << "their folder is left as it is";
        EXPECT_EQ(ownerOf(theirs), other);
    }
}

TEST_F(EditorProcess, FiftyFilesHandedOverAreEachOpenedInTurn)
{
    const vxtest::EditorUser user(root.getChildFile("user"));
    const auto journal = root.getChildFile("journal.txt");
    vxtest::EditorRun running(user, root, {}, journal);
    const auto window = waitForWindow(running);
    ASSERT_NE(window, 0u);

    // Each is imported into sample 0 behind a progress dialog of its own.
    const auto elsewhere = root.getChildFile("elsewhere");
    ASSERT_TRUE(elsewhere.createDirectory().wasOk());
    juce::StringArray names, expected;
    for (int i = 0; i < 50; ++i)
    {
        const auto name = "s" + juce::String(i).paddedLeft('0', 2) + ".wav";
        ASSERT_TRUE(vxtest::writeTone(elsewhere.getChildFile(name)));
        names.add(name);
        expected.add(elsewhere.getChildFile(name).getFullPathName());
    }
    vxtest::EditorRun second(user, elsewhere, names);
    ASSERT_TRUE(waitFor([&] { return !second.isRunning(); }, kStartTimeoutMs)) << "the second launch stayed";
    const auto output = second.waitForEnd();
    EXPECT_EQ(second.getExitCode(), 0u) << output;
    EXPECT_TRUE(vxtest::EditorRun::assertionLines(output).isEmpty()) << output;

    endAfterTheSaveQuestion(running, window);
    expectOrderlyEnd(running, journal);
    EXPECT_EQ(stepsOf(journal, "loaded "), expected);
}

TEST_F(EditorProcess, NamesOpenAsTheSystemGaveThemAtAFirstLaunchAndAtAHandOver)
{
    const vxtest::EditorUser user(root.getChildFile("user"));
    const auto folder = root.getChildFile("banks");
    // The names, and the files a split of the joined command line would open instead.
    const juce::StringArray names{"Kit \"B\".vxgbx_bank", "a\"b.vxgbx_bank", "-kit.vxgbx_bank"};
    for (const auto& name : juce::StringArray{names[0], names[1], names[2], "Kit ", "ab.vxgbx_bank"})
        ASSERT_TRUE(writeHandedBank(folder.getChildFile(name)));
    const juce::StringArray arguments{names[0], names[1], "--", names[2]};
    juce::StringArray expected;
    for (const auto& name : names)
        expected.add(folder.getChildFile(name).getFullPathName());

    {
        SCOPED_TRACE("first launch");
        const auto journal = root.getChildFile("first.txt");
        vxtest::EditorRun first(user, folder, arguments, journal);
        ASSERT_NE(waitForWindow(first), 0u);
        ASSERT_TRUE(closeWindows(first));
        expectOrderlyEnd(first, journal);
        EXPECT_EQ(stepsOf(journal, "open "), expected);
    }
    {
        SCOPED_TRACE("hand-over");
        const auto journal = root.getChildFile("running.txt");
        vxtest::EditorRun running(user, root, {}, journal);
        ASSERT_NE(waitForWindow(running), 0u);
        vxtest::EditorRun second(user, folder, arguments);
        ASSERT_TRUE(waitFor([&] { return !second.isRunning(); }, kStartTimeoutMs));
        second.waitForEnd();
        EXPECT_EQ(second.getExitCode(), 0u);
        ASSERT_TRUE(closeWindows(running));
        expectOrderlyEnd(running, journal);
        EXPECT_EQ(stepsOf(journal, "open "), expected);
    }
}

TEST_F(EditorProcess, ALaunchWithoutADisplayEndsAtOnceUnlessItHandsItsFilesOver)
{
    const vxtest::EditorUser user(root.getChildFile("user"));
    const struct
    {
        const char* name;
        juce::StringArray environment, unset;
    } rows[] = {{"no DISPLAY", {}, {"DISPLAY"}}, {"a display that cannot be opened", {"DISPLAY=:65535"}, {}}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const auto journal = root.getChildFile("journal.txt");
        vxtest::EditorRun editor(user, root, {}, journal, row.environment, row.unset);
        ASSERT_TRUE(waitFor([&] { return !editor.isRunning(); }, kStartTimeoutMs)) << "it stayed";
        const auto output = editor.waitForEnd();
        EXPECT_EQ(editor.getExitCode(), 1u);
        // A debug build of the framework names its version first.
        juce::StringArray lines;
        for (const auto& line : juce::StringArray::fromLines(output.trim()))
            if (!line.startsWith("JUCE v"))
                lines.add(line);
        ASSERT_EQ(lines.size(), 1) << output;
        EXPECT_TRUE(lines[0].contains("display")) << output;
        EXPECT_FALSE(journal.exists()) << "nothing started";
    }

    // With an editor running, a launch without a display hands its file over.
    const auto journal = root.getChildFile("running.txt");
    vxtest::EditorRun running(user, root, {}, journal);
    ASSERT_NE(waitForWindow(running), 0u);
    const auto file = root.getChildFile("elsewhere").getChildFile("handed over.vxgbx_bank");
    ASSERT_TRUE(writeHandedBank(file));
    vxtest::EditorRun second(user, file.getParentDirectory(), {file.getFileName()}, {}, {}, {"DISPLAY"});
    ASSERT_TRUE(waitFor([&] { return !second.isRunning(); }, kStartTimeoutMs));
    const auto output = second.waitForEnd();
    EXPECT_EQ(second.getExitCode(), 0u) << output;
    ASSERT_TRUE(closeWindows(running));
    expectOrderlyEnd(running, journal);
    EXPECT_EQ(stepsOf(journal, "open "), juce::StringArray{file.getFullPathName()});
}

TEST_F(EditorProcess, ALaunchWhileTheEditorIsQuittingWaitsAndThenOpensItsFileItself)
{
    const vxtest::EditorUser user(root.getChildFile("user"));
    ASSERT_TRUE(vxtest::writeTone(root.getChildFile("tone.wav")));
    vxtest::EditorRun running(user, root, {"tone.wav"});
    const auto window = waitForWindow(running);
    ASSERT_NE(window, 0u);
    int pid = 0;
    ASSERT_TRUE(waitFor([&] { return !running.isRunning() || (pid = windows.processOf(window)) > 0; },
                        kStartTimeoutMs));
    ASSERT_GT(pid, 0);

    // The close brings the save question over the unsaved tone; while it is
    // open the editor could not open a file.
    const auto asked = [&]
    {
        for (const auto shown : windows.findWindows(kTitle))
            windows.requestClose(shown);
        return waitFor([&] { return !running.isRunning() || windows.findWindow(kQuestion) != 0; }, 1000);
    };
    ASSERT_TRUE(waitFor(asked, kStartTimeoutMs)) << "no save question";
    ASSERT_TRUE(running.isRunning());

    const auto elsewhere = root.getChildFile("elsewhere");
    const auto file = elsewhere.getChildFile("handed over.vxgbx_bank");
    ASSERT_TRUE(writeHandedBank(file));
    const auto journal = root.getChildFile("journal.txt");
    vxtest::EditorRun second(user, elsewhere, {"handed over.vxgbx_bank"}, journal);
    ASSERT_TRUE(second.isStarted());
    // A launch that believed the file taken would have ended by now, and the
    // file would be lost with the quitting editor.
    juce::Thread::sleep(2000);
    EXPECT_TRUE(second.isRunning()) << second.waitForEnd();

    // The editor ends while it asks; the launch becomes the editor and opens
    // the file itself.
    ::kill(pid, SIGTERM);
    expectOrderlyEnd(running, {});
    ASSERT_NE(waitForWindow(second), 0u) << "the second launch opened no window";
    ASSERT_TRUE(closeWindows(second));
    expectOrderlyEnd(second, journal);
    juce::StringArray steps;
    steps.addLines(journal.loadFileAsString());
    EXPECT_TRUE(steps.contains("open " + file.getFullPathName())) << steps.joinIntoString("\n");
}

TEST_F(EditorProcess, EveryQuitPathEndsInOrderWithoutAnAssertion)
{
    const vxtest::EditorUser user(root.getChildFile("user"));
    const auto journal = root.getChildFile("journal.txt");
    int pid = 0;
    // Focus, then real key events (XTEST), as a keyboard gives them; again
    // once a second until the keys have done their work, since the window
    // system may replace the window's native peer while it is being set up.
    const auto pressUntil = [&](const char* keys, const std::function<bool()>& done)
    {
        const auto pressed = [&]
        {
            if (const auto window = windows.findWindow(kTitle); window != 0)
            {
                vxtest::StartedProcess::run(
                    {"xdotool", "windowfocus", "--sync", juce::String(window), "key", keys}, kStartTimeoutMs);
            }
            return waitFor(done, 1000);
        };
        return waitFor(pressed, kStartTimeoutMs);
    };
    const auto terminate = [&] { ::kill(pid, SIGTERM); };
    // A close is refused while the session runs; once it has ended, the
    // received bank is unsaved work, so only a signal ends the editor
    // without a question.
    const auto closeThenTerminate = [&]
    {
        windows.requestClose(windows.findWindow(kTitle));
        EXPECT_TRUE(waitFor([&] { return windows.findWindow(kSessionTitle) == 0; }, kStartTimeoutMs));
        EXPECT_TRUE(current->isRunning()) << "a close during a session is refused";
        terminate();
    };
    // A slow instrument keeps the receive that Ctrl+L starts running while
    // the quit arrives.
    const struct
    {
        const char* name;
        bool duringSession;
        std::function<void()> quit;
    } paths[] = {
        {"Ctrl+Q", false, [&] { pressUntil("ctrl+q", [&] { return !current->isRunning(); }); }},
        {"SIGTERM", false, terminate},
        {"SIGTERM while a session runs", true, terminate},
        {"window close while a session runs", true, closeThenTerminate},
    };
    for (const auto& path : paths)
    {
        SCOPED_TRACE(path.name);
        journal.deleteFile();
        vxtest::EditorRun editor(user, root, {}, journal,
                                 path.duringSession ? juce::StringArray{"VXGBX_SIMULATED_LATENCY_MS=10"}
                                                    : juce::StringArray{});
        current = &editor;
        const auto window = waitForWindow(editor);
        ASSERT_NE(window, 0u);
        pid = windows.processOf(window);
        ASSERT_GT(pid, 0);
        if (path.duringSession)
        {
            // The dialog goes by itself once the receive ends: its map is
            // taken from the display's events, which a look that comes too
            // late would miss; only the dialog comes and goes meanwhile.
            windows.watchMaps();
            windows.takeMappedWindows();
            const auto dialogMapped = [&]
            {
                const auto mapped = windows.takeMappedWindows();
                return std::any_of(mapped.begin(), mapped.end(),
                                   [](const vxtest::MappedWindow& m)
                                   { return m.gone || m.title == kSessionTitle; });
            };
            ASSERT_TRUE(pressUntil("ctrl+l", dialogMapped)) << "no communication dialog";
        }
        path.quit();
        expectOrderlyEnd(editor, journal);
        current = nullptr;
    }
}

TEST_F(EditorProcess, ALostDisplayEndsTheEditorAtOnceWithoutAnAssertion)
{
    // An X server of the test's own, which the test then kills; it prints its
    // display's number on a line of its own.
    vxtest::StartedProcess server;
    ASSERT_TRUE(server.start({"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"}));
    juce::String number;
    ASSERT_TRUE(waitFor(
        [&]
        {
            juce::StringArray lines;
            lines.addLines(server.getOutput());
            for (const auto& line : lines)
                if (line.isNotEmpty() && line.containsOnly("0123456789"))
                    number = line;
            return number.isNotEmpty() || !server.isRunning();
        },
        kStartTimeoutMs));
    ASSERT_TRUE(number.isNotEmpty()) << server.getOutput();
    const auto name = ":" + number;

    const vxtest::EditorUser user(root.getChildFile("user"));
    const auto journal = root.getChildFile("journal.txt");
    vxtest::EditorRun editor(user, root, {}, journal, {"DISPLAY=" + name});
    {
        vxtest::X11Windows other(name.toRawUTF8());
        ASSERT_TRUE(other.isOpen());
        ASSERT_TRUE(
            waitFor([&] { return !editor.isRunning() || other.findWindow(kTitle) != 0; }, kStartTimeoutMs));
        ASSERT_TRUE(editor.isRunning()) << editor.waitForEnd();
    }
    ASSERT_TRUE(server.stop(0));
    ASSERT_TRUE(waitFor([&] { return !editor.isRunning(); }, kStartTimeoutMs));
    const auto output = editor.waitForEnd();
    EXPECT_EQ(editor.getExitCode(), 1u);
    EXPECT_TRUE(vxtest::EditorRun::assertionLines(output).isEmpty()) << output;
    // Ended at once: no shut-down ran, so no journal was written.
    EXPECT_FALSE(journal.exists());
}

// Without VXGBX_NO_AUDIO on a machine without audio output (CI), the start-up
// warns that there is no sound; OK goes on to the window.
TEST_F(EditorProcess, WarnsOfTheMissingAudioDeviceAndGoesOnAfterOk)
{
    const vxtest::EditorUser user(root.getChildFile("user"));
    vxtest::EditorRun editor(user, root, {}, {}, {"VXGBX_NO_AUDIO="});
    ASSERT_TRUE(editor.isStarted());

    // The box has no title of its own: it bears the application's name.
    unsigned long box = 0;
    ASSERT_TRUE(waitFor([&] { return !editor.isRunning() || (box = windows.findWindow(kApplication)) != 0; },
                        kStartTimeoutMs))
        << "no message box";
    ASSERT_TRUE(editor.isRunning()) << editor.waitForEnd();
    EXPECT_EQ(windows.findWindow(kTitle), 0ul) << "the box comes before the main window";

    ASSERT_NE(vxtest::StartedProcess::run({"xdotool", "key", "--window", juce::String(box), "Return"}, 10000),
              vxtest::StartedProcess::kNotEnded);
    ASSERT_NE(waitForWindow(editor), 0ul) << "no window after OK";
    ASSERT_TRUE(closeWindows(editor)) << "the editor did not quit";
    EXPECT_TRUE(vxtest::EditorRun::assertionLines(editor.waitForEnd()).isEmpty());
}

TEST_F(EditorProcess, TheDebugWindowOpensOnRequestAndClosesOnItsOwn)
{
    const vxtest::EditorUser user(root.getChildFile("user"));
    const auto journal = root.getChildFile("journal.txt");
    vxtest::EditorRun editor(user, root, {}, journal, {"VXGBX_DEBUG_WINDOW=1"});
    ASSERT_TRUE(editor.isStarted());
    ASSERT_NE(waitForWindow(editor), 0u) << "no window titled " << kTitle;
    unsigned long debug = 0;
    ASSERT_TRUE(waitFor([&]
                        { return (debug = windows.findWindow("Debug Window")) != 0 || !editor.isRunning(); },
                        kStartTimeoutMs));
    ASSERT_NE(debug, 0u) << "no debug window";

    // The close request deletes it; the editor goes on.
    const auto debugGone = [&]
    {
        if (const auto window = windows.findWindow("Debug Window"))
            windows.requestClose(window);
        return waitFor([&] { return windows.findWindow("Debug Window") == 0; }, 1000);
    };
    ASSERT_TRUE(waitFor(debugGone, kStartTimeoutMs)) << "the debug window stayed";
    EXPECT_TRUE(editor.isRunning());
    ASSERT_TRUE(closeWindows(editor)) << "the editor did not quit";
    expectOrderlyEnd(editor, journal);
}

// A new user's first Save Bank As (Ctrl+Shift+S, no folder stored yet) starts
// in the user's documents folder: Return there saves the proposed name into
// it, not into the root folder.
TEST_F(EditorProcess, ANewUsersFirstSaveBankAsStartsInTheDocumentsFolder)
{
    // Without a PATH, neither zenity nor kdialog is found: the editor's own chooser shows.
    const auto noPrograms = root.getChildFile("no-programs");
    ASSERT_TRUE(noPrograms.createDirectory().wasOk());
    const vxtest::EditorUser user(root.getChildFile("user"));
    const auto documents = user.getRoot().getChildFile("home/Documents");
    ASSERT_TRUE(documents.createDirectory().wasOk());
    const auto banksIn = [](const juce::File& folder)
    { return folder.findChildFiles(juce::File::findFiles, false, "*.vxgbx_bank"); };
    const auto inRootBefore = banksIn(juce::File("/"));

    vxtest::EditorRun editor(user, root, {}, {}, {"PATH=" + noPrograms.getFullPathName()});
    ASSERT_TRUE(editor.isStarted());
    const auto main = waitForWindow(editor);
    ASSERT_NE(main, 0u) << "no window titled " << kTitle;

    // Once a second until the chooser shows: keys sent while the window is
    // still being set up may be lost.
    unsigned long chooser = 0;
    const auto opened = [&]
    {
        press(main, "ctrl+shift+s");
        return waitFor([&] { return (chooser = windows.findWindow(kSaveBankChooser)) != 0; }, 1000);
    };
    ASSERT_TRUE(waitFor(opened, kStartTimeoutMs)) << "no chooser titled " << kSaveBankChooser;
    photograph(chooser, "first_save_bank_as_chooser");

    // The name field holds the keyboard and the proposed name: Return saves
    // it in the folder the chooser shows.
    ASSERT_TRUE(press(chooser, "Return"));
    juce::Array<juce::File> inRootNow;
    const auto written = [&]
    {
        inRootNow = banksIn(juce::File("/"));
        inRootNow.removeValuesIn(inRootBefore);
        return !banksIn(documents).isEmpty() || !inRootNow.isEmpty();
    };
    EXPECT_TRUE(waitFor(written, kStartTimeoutMs)) << "nothing was saved";
    EXPECT_EQ(banksIn(documents).size(), 1) << "not saved in the documents folder";
    for (const auto& misplaced : inRootNow)
    {
        ADD_FAILURE() << "saved in the root folder: " << misplaced.getFullPathName();
        misplaced.deleteFile();
    }
    EXPECT_TRUE(banksIn(user.getRoot().getChildFile("home")).isEmpty());

    // Saved: the window closes without a question.
    ASSERT_TRUE(closeWindows(editor)) << "the editor did not quit";
    const auto output = editor.waitForEnd();
    EXPECT_EQ(editor.getExitCode(), 0u);
    EXPECT_TRUE(vxtest::EditorRun::assertionLines(output).isEmpty()) << output;
}
