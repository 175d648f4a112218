#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "common/DataCenter/BankData.h"
#include "common/DataCenter/EffectData.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SampleSet.h"
#include "common/DataCenter/SequenceData.h"
#include "library/tbx/SafeFileWriter.h"
#include "platform/simulated/SimulatedInstrument.h"
#include "tests/app/EditorRun.h"
#include "tests/app/X11Windows.h"
#include "tests/support/ComponentSnapshot.h"
#include "tests/support/StartedProcess.h"

namespace
{
using vxtest::waitFor;

const juce::String kApplication = "vexaGRAINBOX Editor";
const juce::String kModified = "(modified)";
const juce::String kSessionTitle = "Receive Current Bank";
const juce::String kQuestion = "Save Changes?";
// Generous: a loaded machine starts the editor slowly; every wait ends as
// soon as its condition holds.
constexpr int kTimeoutMs = 60000;
// Window coordinates: the content starts below the in-window menu bar; the
// header at x 234 of the content, the page below its 80 pixels.
constexpr int kMenuBar = 20;
constexpr int kHeaderX = 234;
constexpr int kPageY = kMenuBar + 80;
// The pattern table at (112, 20) of the page, its header 25 high, rows 22.
constexpr int kTableX = kHeaderX + 112;
constexpr int kFirstRowY = kPageY + 20 + 25;
// The transmit button's blinking may change this many pixels between two pictures.
constexpr int kBlinkPixels = 64 * 17;

bool run(const juce::StringArray& command)
{
    return vxtest::StartedProcess::run(command, kTimeoutMs) == 0;
}

/** The editor driven through xdotool only, as a user at the keyboard and mouse would. */
class EndToEnd : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(windows.isOpen()) << "this test needs an X display"; }
    void TearDown() override { root.deleteRecursively(); }

    juce::String titleOf(unsigned long window) const { return windows.titleOf(window); }

    /** The main window, once its title starts with the application's name. */
    unsigned long mainWindow() const { return windows.findWindow(kApplication + " - "); }

    void focus() { run({"xdotool", "windowfocus", "--sync", juce::String(mainWindow())}); }

    void key(const char* keys)
    {
        focus();
        run({"xdotool", "key", "--clearmodifiers", keys});
    }

    void type(const char* text)
    {
        focus();
        run({"xdotool", "type", "--delay", "20", text});
    }

    void click(int x, int y, int count = 1)
    {
        focus();
        run({"xdotool", "mousemove", "--window", juce::String(mainWindow()), juce::String(x), juce::String(y),
             "click", "--repeat", juce::String(count), "1"});
    }

    /** Keeps a picture of the main window as a test artefact once it has
        settled: two pictures in a row that differ in fewer pixels than a
        blinking button covers, not all black (a new window paints a moment
        later) and, when asked, different from an earlier step's picture (the
        step has shown). */
    juce::File screenshot(const juce::String& name, const juce::File& differentFrom = {})
    {
        return photograph(mainWindow(), name, differentFrom);
    }

    juce::File photograph(unsigned long window, const juce::String& name,
                          const juce::File& differentFrom = {})
    {
        const auto folder = vxtest::getSnapshotFolder();
        folder.createDirectory();
        const auto file = folder.getChildFile("end_to_end_" + name + ".png");
        const auto previous = root.getChildFile("previous.png");
        previous.deleteFile();
        const auto settled = [&]
        {
            if (!run({"import", "-window", juce::String(window), file.getFullPathName()}))
                return false;
            const bool painted = output({"convert", file.getFullPathName(), "-format", "%[fx:mean]", "info:"})
                                     .getDoubleValue() > 0.0;
            const bool stable = previous.existsAsFile() && differingPixels(previous, file) < kBlinkPixels;
            const bool shown =
                differentFrom == juce::File() || differingPixels(differentFrom, file) > kBlinkPixels;
            file.copyFileTo(previous);
            return painted && stable && shown;
        };
        EXPECT_TRUE(waitFor(settled)) << name;
        return file;
    }

    static juce::String output(const juce::StringArray& command)
    {
        juce::String printed;
        vxtest::StartedProcess::run(command, kTimeoutMs, &printed);
        return printed;
    }

    /** ImageMagick's count of pixels that differ (it prints it on stderr). */
    static int differingPixels(const juce::File& a, const juce::File& b)
    {
        return output({"compare", "-metric", "AE", a.getFullPathName(), b.getFullPathName(), "null:"})
            .getIntValue();
    }

    bool titleIs(const juce::String& title)
    {
        return waitFor([&] { return titleOf(mainWindow()) == title; });
    }

    vxtest::X11Windows windows;
    juce::File root =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("e2e", "");
};

TEST_F(EndToEnd, ANewUsersSession)
{
    // 1. A bank file of the project's own making, opened from the command line.
    const vxtest::EditorUser user(root.getChildFile("user"));
    const auto file = root.getChildFile("mine.vxgbx_bank");
    {
        BankData bank;
        bank.setBankName("MINE");
        ASSERT_TRUE(
            SafeFileWriter::write(file, [&](juce::OutputStream& s) { return bank.saveToStream(&s); }));
    }
    vxtest::EditorRun editor(user, root, {file.getFileName()});
    ASSERT_TRUE(editor.isStarted());
    const auto plain = kApplication + " - " + file.getFileName();
    ASSERT_TRUE(waitFor([&] { return !editor.isRunning() || titleOf(mainWindow()) == plain; }))
        << titleOf(mainWindow());
    ASSERT_TRUE(editor.isRunning()) << editor.waitForEnd();
    const auto started = screenshot("1_started");

    // 2. The three tabs.
    click(kHeaderX + 121 + 60, kMenuBar + 69);
    const auto effects = screenshot("2_effects", started);
    click(kHeaderX + 242 + 60, kMenuBar + 69);
    const auto pattern = screenshot("2_pattern", effects);
    click(kHeaderX + 60, kMenuBar + 69);
    screenshot("2_samples", pattern);

    // 3. Receive the current bank. Its dialog comes and goes by itself, so
    // its map is taken from the display's events rather than looked for (a
    // look may come after it has gone); the received bank marks the file
    // modified. Only the dialog comes and goes in between, so a window gone
    // before its title could be read counts as the dialog.
    windows.watchMaps();
    key("ctrl+l");
    juce::Array<vxtest::MappedWindow> mapped;
    const auto receivedAndMapped = [&]
    {
        mapped.addArray(windows.takeMappedWindows());
        return titleOf(mainWindow()) == plain + " " + kModified;
    };
    EXPECT_TRUE(waitFor(receivedAndMapped)) << titleOf(mainWindow());
    mapped.addArray(windows.takeMappedWindows());
    EXPECT_TRUE(std::any_of(mapped.begin(), mapped.end(),
                            [](const vxtest::MappedWindow& m) { return m.gone || m.title == kSessionTitle; }))
        << "no communication dialog";
    EXPECT_TRUE(waitFor([&] { return windows.findWindow(kSessionTitle) == 0; }));
    const auto received = screenshot("3_received");

    // 4. Rename the pattern of row 2, type a tempo, undo the tempo. The
    // editor takes the events in order, so each lands on what the one
    // before it has shown.
    click(kHeaderX + 242 + 60, kMenuBar + 69);
    click(kTableX + 40 + 50, kFirstRowY + 22 + 11);
    type("HELLO");
    key("Return");
    const auto renamed = screenshot("4_renamed", received);
    click(kHeaderX + 461 + 30, kMenuBar + 55 + 12, 2);
    key("ctrl+a");
    type("99.5");
    key("Return");
    const auto tempo = screenshot("4_tempo", renamed);
    key("ctrl+z");
    screenshot("4_tempo_undone", tempo);

    // 5. Save: no chooser, the modified mark goes.
    key("ctrl+s");
    EXPECT_TRUE(titleIs(plain)) << titleOf(mainWindow());
    screenshot("5_saved");

    // 6. A rename that is not saved: Escape keeps the editor, No quits.
    click(kTableX + 40 + 50, kFirstRowY + 2 * 22 + 11);
    type("LOST");
    key("Return");
    EXPECT_TRUE(titleIs(plain + " " + kModified)) << titleOf(mainWindow());
    screenshot("6_lost");
    key("ctrl+q");
    unsigned long question = 0;
    ASSERT_TRUE(waitFor([&] { return (question = windows.findWindow(kQuestion)) != 0; }));
    photograph(question, "6_question");
    run({"xdotool", "windowfocus", "--sync", juce::String(question), "key", "Escape"});
    EXPECT_TRUE(waitFor([&] { return windows.findWindow(kQuestion) == 0; }));
    EXPECT_TRUE(editor.isRunning());
    key("ctrl+q");
    ASSERT_TRUE(waitFor([&] { return (question = windows.findWindow(kQuestion)) != 0; }));
    // No is the middle one of the three buttons along the box's bottom.
    const auto size = windows.sizeOf(question);
    run({"xdotool", "windowfocus", "--sync", juce::String(question), "mousemove", "--window",
         juce::String(question), juce::String(size.first / 2), juce::String(size.second - 24), "click", "1"});
    ASSERT_TRUE(waitFor([&] { return !editor.isRunning(); })) << "the editor did not quit";
    const auto output = editor.waitForEnd();
    EXPECT_EQ(editor.getExitCode(), 0u) << output;
    EXPECT_TRUE(vxtest::EditorRun::assertionLines(output).isEmpty()) << output;

    // 7. What the file holds.
    BankData saved;
    {
        juce::FileInputStream in(file);
        ASSERT_TRUE(in.openedOk());
        ASSERT_TRUE(saved.loadFromStream(&in));
    }
    const SimulatedInstrument instrument;
    const auto bankA = instrument.getBank(0);
    for (int i = 0; i < SimulatedInstrument::numSamples; ++i)
    {
        const auto* sample = saved.getSampleData(i);
        juce::MemoryBlock pcm(static_cast<size_t>(sample->getPackedSampleDataSize()));
        sample->getPackedSampleData(pcm.getData(), static_cast<int>(pcm.getSize()));
        EXPECT_EQ(pcm, bankA.samples[static_cast<size_t>(i)].pcm) << "sample " << i;
        const auto parameters = sample->getPackedSampleParameter();
        EXPECT_EQ(juce::MemoryBlock(parameters.bytes.data(), parameters.bytes.size()),
                  bankA.samples[static_cast<size_t>(i)].parameters)
            << "sample " << i;
    }
    const auto effect = saved.getEffectData()->getPackedEffectData();
    EXPECT_EQ(juce::MemoryBlock(effect.bytes.data(), effect.bytes.size()), bankA.effect);
    BankData instrumentBank;
    BankData::PackedBankParameter parameters{};
    std::memcpy(parameters.bytes.data(), bankA.parameters.getData(),
                juce::jmin(parameters.bytes.size(), bankA.parameters.getSize()));
    instrumentBank.setByPackedBankParameter(parameters);
    EXPECT_EQ(saved.getBpm(), instrumentBank.getBpm()) << "the typed tempo was undone";
    EXPECT_EQ(saved.getSequenceData(1)->getName(), "HELLO");
    EXPECT_NE(saved.getSequenceData(2)->getName().trim(), "LOST");

    const auto temporary = user.getRoot().findChildFiles(juce::File::findFiles, true, "tempBank*");
    EXPECT_TRUE(temporary.isEmpty()) << temporary[0].getFullPathName();
    EXPECT_FALSE(user.getRoot()
                     .findChildFiles(juce::File::findFiles, true, "VESK vexaGRAINBOX Editor Preferences.xml")
                     .isEmpty());
}
} // namespace

// On an X server without a window manager nothing but the repaint request
// reaches the editor after a drop-down list closes: the page must still be
// drawn again where the list was.
TEST_F(EndToEnd, APickedDropDownListLeavesNothingDrawnBehind)
{
    const vxtest::EditorUser user(root.getChildFile("user"));
    vxtest::EditorRun editor(user, root);
    ASSERT_TRUE(editor.isStarted());
    ASSERT_TRUE(waitFor([&] { return !editor.isRunning() || mainWindow() != 0; }));
    ASSERT_TRUE(editor.isRunning()) << editor.waitForEnd();
    // Only the mouse, as a first user does: the window never gets the
    // keyboard focus, so no focus change follows the list either.
    // The pointer rests a moment before the click, as a hand's does: a list
    // takes no click in its first quarter of a second.
    const auto clickOnly = [&](int x, int y)
    {
        run({"xdotool", "mousemove", "--window", juce::String(mainWindow()), juce::String(x), juce::String(y),
             "sleep", "0.4", "click", "1"});
    };
    const auto started = screenshot("dropdown_1_started");
    clickOnly(kHeaderX + 121 + 60, kMenuBar + 69);
    const auto effects = screenshot("dropdown_2_effects", started);

    // The lower end of the effect type list, over the page's empty dark
    // area; light while the list shows.
    const auto picture = root.getChildFile("dropdown.png");
    const auto lightInListArea = [&]
    {
        if (!run({"import", "-window", juce::String(mainWindow()), picture.getFullPathName()}))
            return -1.0;
        return output({"convert", picture.getFullPathName(), "-crop", "140x40+365+480", "+repage",
                       "-threshold", "70%", "-format", "%[fx:mean]", "info:"})
            .getDoubleValue();
    };
    // The type box, then an item of the list once it shows; the list is a
    // window of its own, counted without looking at the screen (a picture
    // taken meanwhile may close the list).
    const auto topLevelWindows = [&]
    {
        return output({"xwininfo", "-root", "-children"})
            .upToFirstOccurrenceOf(" children", false, false)
            .fromLastOccurrenceOf("\n", false, false)
            .getIntValue();
    };
    const auto before = topLevelWindows();
    const auto openedAndPicked = [&]
    {
        clickOnly(kHeaderX + 190, kMenuBar + 115);
        if (!waitFor([&] { return topLevelWindows() != before; }, 2000))
            return false;
        clickOnly(398, 377);
        return waitFor([&] { return topLevelWindows() == before; }, 2000);
    };
    ASSERT_TRUE(waitFor(openedAndPicked)) << "the list never showed or never closed";
    EXPECT_TRUE(waitFor([&] { return lightInListArea() == 0.0; }))
        << "the closed list stays drawn: " << lightInListArea();
    // Another type was picked: its parameters show.
    photograph(mainWindow(), "dropdown_3_picked", effects);
}
