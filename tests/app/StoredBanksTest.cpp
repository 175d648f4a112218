#include <csignal>
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "common/DataCenter/AllData.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/BankSet.h"
#include "library/tbx/SafeFileWriter.h"
#include "tests/app/EditorRun.h"
#include "tests/app/X11Windows.h"
#include "tests/support/ComponentSnapshot.h"
#include "tests/support/StartedProcess.h"

namespace
{
using vxtest::waitFor;

const juce::String kTitle = "vexaGRAINBOX Editor - ";
const juce::String kBankMemory = "Bank Memory";
const juce::String kWriteWarning = "Write to the vexaGRAINBOX";
const juce::String kRestoreChooser = "Restore All Banks";
const juce::String kWriteSession = "Write All Banks";
constexpr int kTimeoutMs = 60000;

bool run(const juce::StringArray& command)
{
    return vxtest::StartedProcess::run(command, kTimeoutMs) == 0;
}

/** The visible windows that bear the application's name, the title of a
    message box that has none of its own. */
juce::StringArray boxWindows()
{
    juce::String output;
    // No match is exit code 1.
    if (vxtest::StartedProcess::run(
            {"xdotool", "search", "--onlyvisible", "--name", "^vexaGRAINBOX Editor/Zavorurid$"}, kTimeoutMs,
            &output) == vxtest::StartedProcess::kNotEnded)
        return {};
    auto found = juce::StringArray::fromLines(output.trim());
    found.trim();
    found.removeEmptyStrings();
    return found;
}

/** The bank chunks of an all-data file the test writes: eight banks named
    after the file, each with a sample of its own. */
struct Source
{
    juce::File file;
    std::vector<juce::MemoryBlock> chunks;
};

Source writeSource(const juce::File& file, const juce::String& name)
{
    Source source{file, {}};
    AllData all;
    for (int i = 0; i < BankSet::kNumBanks; ++i)
    {
        BankData bank;
        bank.setBankName(name + juce::String(i));
        bank.setBpm(700 + 10 * i);
        juce::MemoryOutputStream chunk;
        bank.saveToStream(&chunk);
        source.chunks.push_back(chunk.getMemoryBlock());
        EXPECT_TRUE(all.getBankSet()->storeBankDataTo(&bank, i));
    }
    EXPECT_TRUE(SafeFileWriter::write(file, [&](juce::OutputStream& out) { return all.saveToStream(&out); }));
    return source;
}

/** The folders of stored bank files under the user's temporary folder. */
juce::Array<juce::File> bankFolders(const juce::File& temporary)
{
    return temporary.findChildFiles(juce::File::findDirectories, true, "Banks-*");
}

/** Whether a folder's bank files hold exactly the source's banks, slot by
    slot (the files are numbered in the order the slots took them). */
bool holds(const juce::File& folder, const Source& source)
{
    auto files = folder.findChildFiles(juce::File::findFiles, false, "tempBank_*");
    if (files.size() != static_cast<int>(source.chunks.size()))
        return false;
    std::sort(files.begin(), files.end(),
              [](const juce::File& a, const juce::File& b)
              {
                  return a.getFileName().fromFirstOccurrenceOf("_", false, false).getIntValue() <
                         b.getFileName().fromFirstOccurrenceOf("_", false, false).getIntValue();
              });
    for (size_t i = 0; i < source.chunks.size(); ++i)
    {
        juce::MemoryBlock content;
        if (!files[static_cast<int>(i)].loadFileAsData(content) || content != source.chunks[i])
            return false;
    }
    return true;
}

/** The folder whose files hold the source's banks, or the nonexistent file. */
juce::File folderHolding(const juce::File& temporary, const Source& source)
{
    for (const auto& folder : bankFolders(temporary))
        if (holds(folder, source))
            return folder;
    return {};
}

class StoredBanks : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(windows.isOpen()) << "this test needs an X display"; }
    void TearDown() override { root.deleteRecursively(); }

    /** The newest window titled so, once it shows; 0 when the editor ended first. */
    unsigned long waitForWindow(vxtest::EditorRun& editor, const juce::String& title, int count = 1)
    {
        unsigned long window = 0;
        waitFor(
            [&]
            {
                const auto found = windows.findWindows(title);
                if (found.size() >= count)
                    window = found.getLast();
                return !editor.isRunning() || window != 0;
            },
            kTimeoutMs);
        return editor.isRunning() ? window : 0;
    }

    /** A click at a point of the window, after the pointer has rested on it. */
    static bool click(unsigned long window, int x, int y)
    {
        return run({"xdotool", "windowfocus", "--sync", juce::String(window), "mousemove", "--window",
                    juce::String(window), juce::String(x), juce::String(y), "sleep", "0.3", "click", "1"});
    }

    /** A picture of the window in the build's screenshot folder, once it
        has painted (a new window is black for a moment). */
    static void photograph(unsigned long window, const juce::String& name)
    {
        const auto folder = vxtest::getSnapshotFolder();
        folder.createDirectory();
        const auto file = folder.getChildFile("stored_banks_" + name + ".png").getFullPathName();
        const auto painted = [&]
        {
            juce::String mean;
            return run({"import", "-window", juce::String(window), file}) &&
                   vxtest::StartedProcess::run({"convert", file, "-format", "%[fx:mean]", "info:"},
                                               kTimeoutMs, &mean) == 0 &&
                   mean.getDoubleValue() > 0.0;
        };
        EXPECT_TRUE(waitFor(painted)) << name;
    }

    /** Restores the all-data file through the bank memory window, as a user
        does: the window, its Restore tab and button, the write warning's OK,
        the file typed into the chooser. True once the chooser has gone. */
    bool restore(vxtest::EditorRun& editor, unsigned long mainWindow, const juce::File& file,
                 const juce::String& name)
    {
        // Another editor's bank memory window may be open already.
        const auto earlier = windows.findWindows(kBankMemory);
        unsigned long bankMemory = 0;
        const auto opened = [&]
        {
            run({"xdotool", "windowfocus", "--sync", juce::String(mainWindow), "key", "ctrl+b"});
            return waitFor(
                [&]
                {
                    for (const auto shown : windows.findWindows(kBankMemory))
                        if (!earlier.contains(shown))
                            bankMemory = shown;
                    return bankMemory != 0;
                },
                1000);
        };
        if (!waitFor(opened, kTimeoutMs))
            return false;
        unsigned long warning = 0;
        const auto asked = [&]
        {
            click(bankMemory, kRestoreTabX, kTabY);
            click(bankMemory, kCommandButtonX, kCommandButtonY);
            return waitFor([&] { return (warning = windows.findWindow(kWriteWarning)) != 0; }, 1000);
        };
        const bool warned = waitFor(asked, kTimeoutMs);
        photograph(bankMemory, name + "_bank_memory");
        if (!warned)
            return false;
        photograph(warning, name + "_warning");
        unsigned long chooser = 0;
        const auto confirmed = [&]
        {
            click(warning, kWarningOkX, kWarningOkY);
            return waitFor([&] { return (chooser = windows.findWindow(kRestoreChooser)) != 0; }, 1000);
        };
        if (!waitFor(confirmed, kTimeoutMs))
            return false;
        const auto typed = [&]
        {
            // The size is read at each try: a window just mapped on a busy
            // machine may not have taken its own size yet, and a click by a
            // stale one lands in the file list.
            const auto size = windows.sizeOf(chooser);
            // Keys go to the window that has the focus: only the chooser's.
            if (!click(chooser, size.first / 2, size.second - kFilenameFromBottom) ||
                windows.focusedWindow() != chooser)
                return false;
            run({"xdotool", "key", "--clearmodifiers", "ctrl+a"});
            run({"xdotool", "type", "--delay", "10", file.getFullPathName()});
            photograph(chooser, name + "_chooser");
            // The first Return takes the typed path (the chooser enters its
            // folder), the second opens the file.
            run({"xdotool", "key", "Return", "sleep", "0.3", "key", "Return"});
            return waitFor([&] { return windows.findWindow(kRestoreChooser) == 0; }, 2000);
        };
        if (!waitFor(typed, kTimeoutMs) || !editor.isRunning())
            return false;
        // The write to the instrument follows; then the window goes, so that
        // it lies over nothing of the other editor's.
        const bool written = waitFor([&] { return windows.findWindow(kWriteSession) == 0; });
        const auto closed = [&]
        {
            windows.requestClose(bankMemory);
            return waitFor([&] { return windows.findWindow(kBankMemory) == 0; }, 1000);
        };
        return written && waitFor(closed);
    }

    // Window coordinates of the bank memory window's Restore tab and of the
    // button of the tab shown, of the write warning's OK, and of the
    // chooser's file name box from its bottom.
    static constexpr int kRestoreTabX = 112;
    static constexpr int kTabY = 42;
    static constexpr int kCommandButtonX = 82;
    static constexpr int kCommandButtonY = 94;
    static constexpr int kWarningOkX = 404;
    static constexpr int kWarningOkY = 84;
    static constexpr int kFilenameFromBottom = 60;

    vxtest::X11Windows windows;
    juce::File root =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("banks", "");
};
} // namespace

// One user, one temporary folder: an editor and one started with another
// configuration folder (each takes a lock of its own and runs) restore a
// back-up each; neither the other's start, nor its restore, nor its end
// touches the banks it keeps.
TEST_F(StoredBanks, TwoEditorsOfOneUserKeepTheirStoredBanksApart)
{
    const vxtest::EditorUser user(root.getChildFile("user"));
    const auto temporary = user.getRoot().getChildFile("tmp");
    const auto first = writeSource(root.getChildFile("first.vxgbx_all"), "FIRST");
    const auto second = writeSource(root.getChildFile("second.vxgbx_all"), "SECOND");

    vxtest::EditorRun firstEditor(user, root);
    const auto firstWindow = waitForWindow(firstEditor, kTitle);
    ASSERT_NE(firstWindow, 0u) << firstEditor.waitForEnd();
    ASSERT_TRUE(restore(firstEditor, firstWindow, first.file, "first"));
    juce::File firstFolder;
    ASSERT_TRUE(waitFor([&] { return (firstFolder = folderHolding(temporary, first)) != juce::File(); }))
        << "the first editor's stored banks never held its back-up";

    const auto otherConfiguration = root.getChildFile("other configuration");
    ASSERT_TRUE(otherConfiguration.createDirectory());
    vxtest::EditorRun secondEditor(user, root, {}, {},
                                   {"XDG_CONFIG_HOME=" + otherConfiguration.getFullPathName()});
    const auto secondWindow = waitForWindow(secondEditor, kTitle, 2);
    ASSERT_NE(secondWindow, 0u) << secondEditor.waitForEnd();
    EXPECT_TRUE(holds(firstFolder, first)) << "the second editor's start changed the first's banks";
    ASSERT_TRUE(restore(secondEditor, secondWindow, second.file, "second"));
    juce::File secondFolder;
    ASSERT_TRUE(waitFor([&] { return (secondFolder = folderHolding(temporary, second)) != juce::File(); }))
        << "the second editor's stored banks never held its back-up";
    EXPECT_NE(secondFolder, firstFolder);
    EXPECT_TRUE(holds(firstFolder, first)) << "the second editor's restore changed the first's banks";

    ASSERT_TRUE(secondEditor.isRunning());
    ::kill(windows.processOf(secondWindow), SIGTERM);
    ASSERT_TRUE(waitFor([&] { return !secondEditor.isRunning(); })) << "the second editor did not end";
    EXPECT_TRUE(vxtest::EditorRun::assertionLines(secondEditor.waitForEnd()).isEmpty());
    EXPECT_FALSE(secondFolder.exists()) << "an editor removes its own folder";
    EXPECT_TRUE(holds(firstFolder, first)) << "the second editor's end changed the first's banks";

    ASSERT_TRUE(firstEditor.isRunning());
    ::kill(windows.processOf(firstWindow), SIGTERM);
    ASSERT_TRUE(waitFor([&] { return !firstEditor.isRunning(); })) << "the first editor did not end";
    EXPECT_TRUE(vxtest::EditorRun::assertionLines(firstEditor.waitForEnd()).isEmpty());
    EXPECT_TRUE(bankFolders(temporary).isEmpty());
}

// Another user has made the user's temporary folder first. The editor leaves
// it alone, keeps its banks in a private folder of its own, says so, and
// still takes the one lock of the user: a later launch without a runtime
// folder hands over instead of starting a second editor.
TEST_F(StoredBanks, AFolderTakenByAnotherUserIsLeftAloneAndTheLockStillHolds)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    const vxtest::EditorUser user(root.getChildFile("user"));
    const auto temporary = user.getRoot().getChildFile("tmp");
    const auto usual = temporary.getChildFile("vexaGRAINBOX-" + juce::String(static_cast<int>(getuid())));
    ASSERT_EQ(::mkdir(usual.getFullPathName().toRawUTF8(), 0777), 0);
    ASSERT_EQ(::chmod(usual.getFullPathName().toRawUTF8(), 0777), 0);
    ASSERT_EQ(::chown(usual.getFullPathName().toRawUTF8(), 65534, 65534), 0);

    const juce::StringArray noRuntime{"XDG_RUNTIME_DIR="};
    const auto before = boxWindows();
    vxtest::EditorRun editor(user, root, {}, {}, noRuntime);
    // The warning comes once the main window is there.
    const auto window = waitForWindow(editor, kTitle);
    ASSERT_NE(window, 0u) << editor.waitForEnd();
    juce::StringArray boxes;
    ASSERT_TRUE(waitFor(
        [&]
        {
            boxes.clear();
            for (const auto& candidate : boxWindows())
                if (!before.contains(candidate))
                    boxes.add(candidate);
            return !boxes.isEmpty() || !editor.isRunning();
        }))
        << "no warning";
    ASSERT_TRUE(editor.isRunning()) << editor.waitForEnd();
    for (const auto& box : boxes)
    {
        photograph(static_cast<unsigned long>(box.getLargeIntValue()), "taken_warning");
        run({"xdotool", "key", "--window", box, "Return"});
    }

    juce::Array<juce::File> own;
    ASSERT_TRUE(waitFor(
        [&]
        {
            own = temporary.findChildFiles(juce::File::findDirectories, false, usual.getFileName() + "-*");
            return own.size() == 1 &&
                   own[0].getNumberOfChildFiles(juce::File::findFiles, "tempBank_*") == BankSet::kNumBanks;
        }))
        << "no private folder with the stored banks";
    struct stat info = {};
    ASSERT_EQ(::lstat(own[0].getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(usual.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0)
        << "nothing goes into the other user's folder";

    vxtest::EditorRun second(user, root, {}, {}, noRuntime);
    ASSERT_TRUE(waitFor([&] { return !second.isRunning(); })) << "a second editor started";
    EXPECT_EQ(second.getExitCode(), 0u);
    EXPECT_EQ(windows.findWindows(kTitle).size(), 1);

    ::kill(windows.processOf(window), SIGTERM);
    ASSERT_TRUE(waitFor([&] { return !editor.isRunning(); }));
    EXPECT_TRUE(vxtest::EditorRun::assertionLines(editor.waitForEnd()).isEmpty());
    EXPECT_FALSE(own[0].exists()) << "the private folder goes with the run";
    EXPECT_TRUE(usual.isDirectory());
}
