/*
 * Drives the file browser over a temporary folder of small files and checks its listing, icons,
 * delayed previews, double-click loads, rescans, stored folder and drawing. A subclass of the
 * browser records the previews, and on request the loads, so most cases read what the browser
 * asked for. The fixture writes the folder and the preferences first; a test then calls open(),
 * which builds the browser over them and waits until the rows are there. Much of the browser's
 * work arrives through timers or posted messages, so a test runs the timer by hand or pumps the
 * queue before it reads a result.
 */
#include <juce_audio_formats/juce_audio_formats.h>
#include <utility>
#include <vector>

#include "common/Core/Utilities.h"
#include "common/DataCenter/FileFormatManager.h"
#include "common/DataCenter/SampleData.h"
#include "common/GUI/Main/BrowserComponent.h"
#include "common/GUI/Main/CustomFileListTreeItem.h"
#include "tests/Commands/CommandFixture.h"
#include "tests/support/ComponentSnapshot.h"
#include "tests/support/ScopedEnvironment.h"

namespace
{
using vxgbx::CustomFileListTreeItem;

/** The browser with the preview player replaced by a recorder. */
class RecordingBrowser : public BrowserComponent
{
public:
    // Files in the order the browser asked to hear them. Nothing sounds, so the size counts
    // preview starts.
    std::vector<juce::File> previews;
    int stops = 0;
    // The answer isPreviewPlaying() gives. Neither startPreview() nor stopPreview() changes it, so
    // a test sets it by hand to choose what the play button does.
    bool playing = false;
    // Taken as soon as the base class has handled a click. With real mouse clicks the timer may
    // have run before the test gets control again, and the state at the click could then no longer
    // be read.
    bool pendingAfterClick = false;
    size_t previewsAfterClick = 0;
    bool recordLoads = false; // otherwise loads go to the file manager
    std::vector<std::pair<LoadAction, juce::File>> loads;

    // The base class must go first, since the two values kept here describe what its handling of
    // the click left behind.
    void fileClicked(const juce::File& file, const juce::MouseEvent& e) override
    {
        BrowserComponent::fileClicked(file, e);
        pendingAfterClick = isPreviewPending();
        previewsAfterClick = previews.size();
    }

protected:
    // While recordLoads is set the chain ends here and no data changes. Otherwise the base class
    // does the real load, which DoubleClickLoadsAfterTheTreeCallback depends on.
    void startLoad(LoadAction action, const juce::File& file) override
    {
        if (recordLoads)
            loads.emplace_back(action, file);
        else
            BrowserComponent::startLoad(action, file);
    }
    bool isPreviewPlaying() override { return playing; }
    void startPreview(const juce::File& file) override { previews.push_back(file); }
    void stopPreview() override { ++stops; }
};

/** The browser's window in the main window: a drag-and-drop container. */
class Harness : public juce::Component, public juce::DragAndDropContainer
{
public:
    // setSize() calls resized(), which lays the browser over the whole harness, so the browser has
    // its bounds as soon as the harness is built.
    Harness()
    {
        addAndMakeVisible(browser);
        setSize(BrowserComponent::kWidth, 400);
    }
    void resized() override { browser.setBounds(getLocalBounds()); }
    RecordingBrowser browser;
};

// Upper limit in milliseconds, two minutes, for waits on scans, windows and real input. It bounds
// a failing wait and is not a delay that every test pays.
constexpr int kGenerousMs = 120000;

void writeWav(const juce::File& file, int frames)
{
    // An output stream on an existing file appends to it, so old contents would stay in front of
    // the new header.
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream(file.createOutputStream());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(stream.get(), 48000.0, 1, 16, {}, 0));
    ASSERT_NE(writer, nullptr);
    // A writer that was created owns the stream and deletes it, so the pointer gives it up here.
    // If creation failed, the assertion above has already returned and the pointer still frees the
    // stream.
    stream.release();
    juce::AudioBuffer<float> buffer(1, frames);
    for (int i = 0; i < frames; ++i)
        buffer.setSample(0, i, 0.3f * std::sin(static_cast<float>(i) * 0.05f));
    // The header gets its final length when the writer is destroyed on return, so the file is
    // complete only after this function has ended.
    writer->writeFromAudioSampleBuffer(buffer, 0, frames);
}

// SetUp() prepares the folder and the preferences but builds no browser, so a test can still
// change either before it calls open().
class Browser : public vxtest::CommandFixture
{
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        // createTempFile() only picks an unused name, so the folder has to be made explicitly.
        root = juce::File::createTempFile("browser");
        root.createDirectory();
        // These eight files hold just the letter x. The rows expected for them therefore cannot
        // depend on readable contents, only on the names.
        for (const auto* name : {"bank.vxgbx_bank", "kick.vxgbx_sample", "song.vxgbx_seq", "loop.aiff",
                                 "pad.aif", "groove.mid", "all.vxgbx_all", "notes.txt"})
            root.getChildFile(name).replaceWithText("x");
        writeWav(root.getChildFile("beat.wav"), 4800);
        // The capitals make this file a check that extensions are matched without regard to case,
        // both in the listing and for the shared icon.
        writeWav(root.getChildFile("SNARE.WAV"), 2400);
        root.getChildFile("sub").createDirectory();
        writeWav(root.getChildFile("sub").getChildFile("inner.wav"), 1200);
        // Must be stored before the browser is built, because open() waits for a new browser to
        // start in this folder by itself.
        preferences->m_sampleFileTreeLastFolder = root.getFullPathName();
        preferences->m_sampleFileTreeAutoPreview = true;
    }
    void TearDown() override
    {
        // The browser goes first, while its folder and what the base fixture provides still exist.
        harness.reset();
        root.deleteRecursively();
        CommandFixture::TearDown();
    }

    /** The browser over the folder, listed. */
    RecordingBrowser& open()
    {
        harness = std::make_unique<Harness>();
        vxtest::pumpPostedMessages();
        // Waits for the right directory, the end of the scan and the full number of rows, as the
        // tests look rows up directly afterwards. A timeout is reported with the count reached,
        // and the browser is still returned.
        EXPECT_TRUE(vxtest::pumpUntil(
            [this]
            {
                auto* tree = harness->browser.getTree();
                return tree != nullptr && tree->getContentsList().getDirectory() == root &&
                       !tree->getContentsList().isStillLoading() && rowCount() == kListed;
            },
            kGenerousMs))
            << rowCount();
        return harness->browser;
    }
    // Gives -1 while there is no tree or no root item, which differs from the 0 of an empty folder
    // and never matches an expected count.
    int rowCount() const
    {
        auto* tree = harness->browser.getTree();
        return tree != nullptr && tree->getRootItem() != nullptr ? tree->getRootItem()->getNumSubItems() : -1;
    }
    // Searches only the direct children of the parent, by exact file name, with the root as the
    // default parent. A missing name records a test failure and returns null, so callers check the
    // pointer, and the function is unsuited to polling for a row that may not exist yet.
    CustomFileListTreeItem* row(const juce::String& name, juce::TreeViewItem* parent = nullptr)
    {
        if (parent == nullptr)
            parent = harness->browser.getTree()->getRootItem();
        for (int i = 0; i < parent->getNumSubItems(); ++i)
            if (auto* item = dynamic_cast<CustomFileListTreeItem*>(parent->getSubItem(i));
                item != nullptr && item->getFile().getFileName() == name)
                return item;
        ADD_FAILURE() << "no row " << name;
        return nullptr;
    }
    // Builds a single click without a drag, in the browser's own coordinates. Press position and
    // current position are the same point.
    juce::MouseEvent eventAt(int x, int y)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        auto& b = harness->browser;
        return juce::MouseEvent(source, juce::Point<float>(static_cast<float>(x), static_cast<float>(y)), {},
                                0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &b, &b, juce::Time::getCurrentTime(),
                                juce::Point<float>(static_cast<float>(x), static_cast<float>(y)),
                                juce::Time::getCurrentTime(), 1, false);
    }
    /** A click on a row as the tree reports it: selected, then told. */
    void click(const juce::String& name, int x = 5, int y = 5)
    {
        auto* item = row(name);
        ASSERT_NE(item, nullptr);
        // The second argument deselects the other rows, so the clicked row is the only one
        // selected when the browser is told.
        item->setSelected(true, true);
        harness->browser.fileClicked(item->getFile(), eventAt(x, y));
    }

    // Six of the eight one-letter files are listed, beat.wav and SNARE.WAV make eight, and sub
    // makes nine. inner.wav lies one level down and is not counted.
    static constexpr int kListed = 9; // every kind but all-data and text, and the folder
    juce::File root;
    std::unique_ptr<Harness> harness;
};

TEST_F(Browser, IconsByKindAndExtension)
{
    auto* formats = CTBXSingleton<FileFormatManager>::sm_pInstance;
    ASSERT_NE(formats, nullptr);
    struct Case
    {
        const char* name;
        const char* icon;
    };
    // None of these files is created, so type and icon follow from the name alone. The first two
    // rows differ only in case and must give the same icon.
    const Case cases[] = {{"a.WAV", "Icon-File-Wave"},
                          {"a.wav", "Icon-File-Wave"},
                          {"a.aiff", "Icon-File-AIFF"},
                          {"a.aif", "Icon-File-AIFF"},
                          {"a.mid", "Icon-File-Mid"},
                          {"a.vxgbx_bank", "Icon-File-Bank"},
                          {"a.vxgbx_sample", "Icon-File-Sample"},
                          {"a.vxgbx_seq", "Icon-File-Pattern"},
                          {"a.vxgbx_all", ""},
                          {"a.txt", ""}};
    for (const auto& c : cases)
    {
        const juce::File file = root.getChildFile(c.name);
        EXPECT_EQ(CustomFileListTreeItem::getIconKey(formats->getFileType(file), file.getFileExtension()),
                  c.icon)
            << c.name;
    }
    // Audio that is not WAV, as the listing's audio kind would carry it.
    EXPECT_EQ(CustomFileListTreeItem::getIconKey(kFileTypeAudioFile, ".mp3"), "Icon-File-AIFF");
    // Equal cache keys are what lets rows with .WAV and .wav use one image, which the next test
    // checks on real rows.
    EXPECT_EQ(CustomFileListTreeItem::getIconCacheKey(".WAV"),
              CustomFileListTreeItem::getIconCacheKey(".wav"));
}

TEST_F(Browser, ListsUsableFilesAndSharesOneIconPerExtension)
{
    open();
    for (const auto* name : {"all.vxgbx_all", "notes.txt"})
        for (int i = 0; i < harness->browser.getTree()->getRootItem()->getNumSubItems(); ++i)
            EXPECT_NE(harness->browser.getTree()->getRootItem()->getSubItem(i)->getUniqueName(),
                      root.getChildFile(name).getFullPathName());
    auto* beat = row("beat.wav");
    auto* snare = row("SNARE.WAV");
    ASSERT_NE(beat, nullptr);
    ASSERT_NE(snare, nullptr);
    beat->updateIcon(false);
    snare->updateIcon(false);
    ASSERT_TRUE(beat->getIcon().isValid());
    // Equal pixel data pointers mean one shared image and not two images that look alike. The two
    // names differ in the case of their extension, so the sharing has to ignore case.
    EXPECT_EQ(beat->getIcon().getPixelData(), snare->getIcon().getPixelData());
    EXPECT_EQ(beat->getIcon().getWidth(), 14);
}

TEST_F(Browser, ClickPreviewsAudioAfterTheDelay)
{
    auto& browser = open();
    click("beat.wav");
    EXPECT_TRUE(browser.isPreviewPending());
    EXPECT_TRUE(browser.previews.empty());
    // Ends the delay by hand. The message queue has not been pumped since the click, so the real
    // timer could not have fired in between.
    browser.timerCallback();
    ASSERT_EQ(browser.previews.size(), 1u);
    EXPECT_EQ(browser.previews[0].getFileName(), "beat.wav");
    // The tree carries the clicked path in this property. The main component reads the same
    // property from a drag source to learn which file is dropped.
    EXPECT_EQ(browser.getTree()->getProperties()["FullPathName"].toString(),
              root.getChildFile("beat.wav").getFullPathName());

    // The timer is run after each click, so the unchanged count shows that these rows start no
    // preview even when the delay is over.
    for (const auto* other : {"bank.vxgbx_bank", "groove.mid", "sub"})
    {
        click(other);
        browser.timerCallback();
        EXPECT_EQ(browser.previews.size(), 1u) << other;
    }

    // Changed after the browser was built, so the setting has to be read at the click and not once
    // at the start.
    preferences->m_sampleFileTreeAutoPreview = false;
    click("beat.wav");
    EXPECT_FALSE(browser.isPreviewPending());
}

// Real mouse events from xdotool on the browser in a window. While xdotool
// runs, the message thread waits for it, so a press and the move that follows
// it reach the tree together and the drag starts before the preview timer
// can run, however slow the machine.
TEST_F(Browser, RealClicksPreviewAudioOnlyAndADragPreviewsNothing)
{
    auto& browser = open();
    vxtest::SnapshotWindow window(*harness, BrowserComponent::kWidth, 400);
    // Screen coordinates and real input need a native window, so nothing is sent before the peer
    // exists and the harness is showing.
    ASSERT_TRUE(vxtest::pumpUntil([this] { return harness->isShowing() && harness->getPeer() != nullptr; },
                                  kGenerousMs));
    auto* tree = browser.getTree();
    // Gives a point 40 pixels in from the row's left edge and halfway down its height. The row's
    // position is relative to the visible tree, which is why the tree converts it to the screen.
    const auto screenPointOf = [&](const juce::String& name)
    {
        auto* item = row(name);
        const auto area = item != nullptr ? item->getItemPosition(true) : juce::Rectangle<int>();
        return tree->localPointToGlobal(juce::Point<int>(area.getX() + 40, area.getCentreY()));
    };
    // Tells that a click has reached the tree. A file without a preview gives no other sign to
    // wait for.
    const auto clickedOn = [&](const juce::String& name)
    { return tree->getProperties()["FullPathName"].toString() == root.getChildFile(name).getFullPathName(); };

    const auto beat = screenPointOf("beat.wav");
    // --sync makes xdotool wait until the pointer has moved, so the click cannot land at the old
    // position.
    ASSERT_TRUE(vxtest::runXdotool(
        {"mousemove", "--sync", juce::String(beat.x), juce::String(beat.y), "click", "1"}));
    // Here the browser's own timer has to run out; the test does not call it.
    ASSERT_TRUE(vxtest::pumpUntil([&] { return !browser.previews.empty(); }, kGenerousMs));
    ASSERT_EQ(browser.previews.size(), 1u);
    EXPECT_EQ(browser.previews[0].getFileName(), "beat.wav");
    EXPECT_TRUE(browser.pendingAfterClick) << "the click leaves the preview to the timer";
    EXPECT_EQ(browser.previewsAfterClick, 0u);

    for (const auto* other : {"bank.vxgbx_bank", "groove.mid"})
    {
        const auto at = screenPointOf(other);
        ASSERT_TRUE(vxtest::runXdotool(
            {"mousemove", "--sync", juce::String(at.x), juce::String(at.y), "click", "1"}));
        // A preview that is not pending proves nothing by itself, since that also holds before the
        // click has arrived. The path check makes sure it has, and only then does the count below
        // mean something.
        ASSERT_TRUE(
            vxtest::pumpUntil([&] { return clickedOn(other) && !browser.isPreviewPending(); }, kGenerousMs))
            << other;
        EXPECT_EQ(browser.previews.size(), 1u) << other;
    }

    const auto snare = screenPointOf("SNARE.WAV");
    // Press and move go out in one xdotool run, with the button held during the move. A move this
    // long after a simulated click starts the preview at once in the next test; here it has to
    // become a drag.
    ASSERT_TRUE(vxtest::runXdotool({"mousemove", "--sync", juce::String(snare.x), juce::String(snare.y),
                                    "mousedown", "1", "mousemove", "--sync", juce::String(snare.x + 40),
                                    juce::String(snare.y + 4)}));
    ASSERT_TRUE(vxtest::pumpUntil([&] { return harness->isDragAndDropActive(); }, kGenerousMs));
    EXPECT_EQ(harness->getCurrentDragDescription().toString(), BrowserComponent::kDragDescription);
    EXPECT_TRUE(clickedOn("SNARE.WAV")) << "the drag carries the pressed file";
    // The count is read only once nothing is pending, since a waiting preview could still raise
    // it.
    ASSERT_TRUE(vxtest::pumpUntil([&] { return !browser.isPreviewPending(); }, kGenerousMs));
    EXPECT_EQ(browser.previews.size(), 1u) << "a click that starts a drag previews nothing";
    // The press was real, so the button must be released for the drag to end before the window and
    // the harness are destroyed.
    ASSERT_TRUE(vxtest::runXdotool({"mouseup", "1"}));
    EXPECT_TRUE(vxtest::pumpUntil([&] { return !harness->isDragAndDropActive(); }, kGenerousMs));
}

// The distance is the sum of both axes. From (20, 30) to (26, 26) it is 6 + 4 = 10, which is not
// enough, and to (27, 26) it is 7 + 4 = 11, which starts the preview. Measured in a straight line
// these would be only about 7.2 and 8.1.
TEST_F(Browser, MovingElevenPixelsStartsThePreviewAtOnce)
{
    auto& browser = open();
    click("loop.aiff", 20, 30);
    browser.mouseMove(eventAt(26, 26)); // 10 pixels
    EXPECT_TRUE(browser.previews.empty());
    EXPECT_TRUE(browser.isPreviewPending());
    browser.mouseMove(eventAt(27, 26)); // 11 pixels
    ASSERT_EQ(browser.previews.size(), 1u);
    EXPECT_FALSE(browser.isPreviewPending());
    // The preview is no longer pending, so moving further must not start it a second time.
    browser.mouseMove(eventAt(60, 60));
    EXPECT_EQ(browser.previews.size(), 1u);
}

TEST_F(Browser, PlayStopsWhilePlayingAndLightsOnlyOnTheMessage)
{
    auto& browser = open();
    click("beat.wav");
    browser.playing = true;
    // While something plays the button only stops it. No preview is recorded, and the one from the
    // click stays out because its timer has not run.
    browser.buttonClicked(&browser.getPlayButton());
    EXPECT_EQ(browser.stops, 1);
    EXPECT_FALSE(browser.getPlayButton().getToggleState());
    // The recorder's stop only counts, so the playing state is cleared by hand before the second
    // press.
    browser.playing = false;
    // Now the press previews the selected file directly. The button stays dark, as no message from
    // the player has said that playing began.
    browser.buttonClicked(&browser.getPlayButton());
    EXPECT_EQ(browser.previews.size(), 1u);
    EXPECT_FALSE(browser.getPlayButton().getToggleState());
    // startPreview() is replaced and no real player reports anything, so the test broadcasts the
    // player's two messages itself.
    broadcastMessage(new ApplicationMessage(MessagePreviewPlayerStarted), nullptr);
    takeMessages();
    EXPECT_TRUE(browser.getPlayButton().getToggleState());
    broadcastMessage(new ApplicationMessage(MessagePreviewPlayerStopped), nullptr);
    takeMessages();
    EXPECT_FALSE(browser.getPlayButton().getToggleState());
}

// The rule is a static function of page and kind and needs neither a browser nor a fixture.
TEST(BrowserRules, DoubleClickLoadsByPageAndKind)
{
    using B = BrowserComponent;
    struct Case
    {
        int kind;
        B::LoadAction page1, page2, page3;
    };
    // Page 1 edits samples, 2 effects and 3 patterns. Banks load on all three, samples and audio
    // only on page 1, pattern sets and MIDI only on page 3, and all-data files on none.
    const Case cases[] = {
        {kFileTypeBankData, B::loadBank, B::loadBank, B::loadBank},
        {kFileTypeSampleData, B::loadSample, B::loadNothing, B::loadNothing},
        {kFileTypeSequenceSet, B::loadNothing, B::loadNothing, B::loadPatternSet},
        {kFileTypeAudioFile, B::loadSample, B::loadNothing, B::loadNothing},
        {kFileTypeMidiFile, B::loadNothing, B::loadNothing, B::importPattern},
        {kFileTypeAllData, B::loadNothing, B::loadNothing, B::loadNothing},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(B::getLoadAction(1, c.kind), c.page1) << c.kind;
        EXPECT_EQ(B::getLoadAction(2, c.kind), c.page2) << c.kind;
        EXPECT_EQ(B::getLoadAction(3, c.kind), c.page3) << c.kind;
    }
}

TEST_F(Browser, DoubleClicksStartTheLoadOfTheirPageAndKindAfterTheCallback)
{
    using B = BrowserComponent;
    auto& browser = open();
    ASSERT_TRUE(host->createMainWindow(juce::File()));
    // Only the request matters here. Real loads would change the data between the fifteen
    // combinations of page and file.
    browser.recordLoads = true;
    struct Case
    {
        const char* file;
        B::LoadAction page1, page2, page3;
    };
    const Case cases[] = {
        {"bank.vxgbx_bank", B::loadBank, B::loadBank, B::loadBank},
        {"kick.vxgbx_sample", B::loadSample, B::loadNothing, B::loadNothing},
        {"song.vxgbx_seq", B::loadNothing, B::loadNothing, B::loadPatternSet},
        {"beat.wav", B::loadSample, B::loadNothing, B::loadNothing},
        {"groove.mid", B::loadNothing, B::loadNothing, B::importPattern},
    };
    for (int page = 1; page <= 3; ++page)
    {
        host->changeEditTargetType(page);
        // The expected action is picked by page, so a switch that did not happen would make the
        // checks below compare against the wrong column.
        ASSERT_EQ(host->getCurrentEditTargetType(), page);
        for (const auto& c : cases)
        {
            browser.loads.clear();
            auto* item = row(c.file);
            ASSERT_NE(item, nullptr);
            // Goes in at the row itself, so the whole path from the tree item through the browser
            // to startLoad() is covered.
            item->itemDoubleClicked(eventAt(5, 5));
            EXPECT_TRUE(browser.loads.empty()) << "not inside the tree's callback";
            vxtest::pumpPostedMessages();
            const auto expected = page == 1 ? c.page1 : page == 2 ? c.page2 : c.page3;
            // The queue has been pumped by now, so an empty list shows that no load was posted,
            // not just that it was late.
            if (expected == B::loadNothing)
            {
                EXPECT_TRUE(browser.loads.empty()) << c.file << " on page " << page;
                continue;
            }
            ASSERT_EQ(browser.loads.size(), 1u) << c.file << " on page " << page;
            EXPECT_EQ(browser.loads[0].first, expected) << c.file << " on page " << page;
            EXPECT_EQ(browser.loads[0].second, root.getChildFile(c.file));
        }
    }

    // A folder named like a file opens in the tree and loads nothing.
    const auto folderLike = root.getChildFile("folder.vxgbx_bank");
    ASSERT_TRUE(folderLike.createDirectory());
    for (int page = 1; page <= 3; ++page)
    {
        host->changeEditTargetType(page);
        browser.loads.clear();
        // The folder was made after the listing was read, so it is handed to the browser directly
        // instead of through a row. Bank files load on each page, so going by the extension alone
        // would show up on all three.
        browser.fileDoubleClicked(folderLike);
        vxtest::pumpPostedMessages();
        EXPECT_TRUE(browser.loads.empty()) << "on page " << page;
    }
}

TEST_F(Browser, DoubleClickLoadsAfterTheTreeCallback)
{
    auto& browser = open();
    ASSERT_TRUE(host->createMainWindow(juce::File()));
    host->changeEditTargetType(1);
    // Leaves a preview pending, which the double click below has to cancel.
    click("beat.wav");
    ASSERT_EQ(getCurrentSampleData()->getNumSamples(), 0);
    runner.answerProgress();
    // recordLoads is off, so this is a real load. The preview is cancelled and the player stopped
    // before the call returns, while the sample data fills only once messages are pumped.
    browser.fileDoubleClicked(root.getChildFile("beat.wav"));
    EXPECT_FALSE(browser.isPreviewPending());
    EXPECT_EQ(browser.stops, 1);
    EXPECT_EQ(getCurrentSampleData()->getNumSamples(), 0) << "not inside the callback";
    EXPECT_TRUE(vxtest::pumpUntil([] { return getCurrentSampleData()->getNumSamples() > 0; }));

    // On the effect page the same double click loads nothing.
    host->changeEditTargetType(2);
    const int frames = getCurrentSampleData()->getNumSamples();
    // inner.wav has 1200 frames against the 4800 of beat.wav, so a load that did happen would show
    // in the number of frames.
    browser.fileDoubleClicked(root.getChildFile("sub").getChildFile("inner.wav"));
    takeMessages();
    EXPECT_EQ(getCurrentSampleData()->getNumSamples(), frames);
}

TEST_F(Browser, SavedFileRescansToTheTopAndKeepsOpenFolders)
{
    auto& browser = open();
    auto* sub = row("sub");
    ASSERT_NE(sub, nullptr);
    sub->setOpen(true);
    // An opened folder is scanned in the background, so its single file, inner.wav, has to be
    // waited for.
    ASSERT_TRUE(vxtest::pumpUntil([&] { return sub->getNumSubItems() == 1; }));

    root.getChildFile("new.mid").replaceWithText("x");
    // The new file was written behind the browser's back. This message is what makes it scan the
    // folder again.
    broadcastMessage(new ApplicationMessage(MessageFileSaved), nullptr);
    ASSERT_TRUE(vxtest::pumpUntil(
        [&]
        {
            // The count comes first because row() records a failure for a missing name, which must
            // not happen while the rows are still being rebuilt.
            if (rowCount() != kListed + 1)
                return false;
            // Looked up again, as a rescan may replace the items and leave the earlier pointer
            // stale.
            auto* reopened = row("sub");
            return reopened != nullptr && reopened->isOpen() && reopened->getNumSubItems() == 1;
        },
        kGenerousMs));
    EXPECT_EQ(browser.getTree()->getViewport()->getViewPositionY(), 0);
}

TEST_F(Browser, ChosenFolderIsStoredForTheNextStart)
{
    auto& browser = open();
    const auto other = root.getChildFile("sub");
    // The synchronous notification runs the listeners before the call returns, so the preferences
    // can be read on the next line.
    browser.getFolderChooser().setCurrentFile(other, true, juce::sendNotificationSync);
    EXPECT_EQ(preferences->m_sampleFileTreeLastFolder, other.getFullPathName());
    EXPECT_TRUE(preferences->m_sampleFileTreeHistories.contains(other.getFullPathName()));
    EXPECT_EQ(BrowserComponent::getInitialTargetFolder(), other);
    // sub holds only inner.wav, so one row shows that the tree has followed the chooser.
    ASSERT_TRUE(vxtest::pumpUntil([this] { return rowCount() == 1; }));
}

TEST_F(Browser, WithNoFolderStoredItStartsInTheDocumentsFolderElseTheHomeFolder)
{
    preferences->m_sampleFileTreeLastFolder.clear();
    const auto home = root.getChildFile("home");
    ASSERT_TRUE(home.createDirectory().wasOk());
    // HOME points into the test folder for the rest of the test, so the real user's folders cannot
    // decide the result.
    const vxtest::ScopedEnvironment homeVariable("HOME", home.getFullPathName());
    EXPECT_EQ(BrowserComponent::getInitialTargetFolder().getFullPathName(), home.getFullPathName())
        << "no documents folder";
    // The same call now has to find the new folder, so the place is looked up each time and not
    // remembered from the first call.
    ASSERT_TRUE(home.getChildFile("Documents").createDirectory().wasOk());
    EXPECT_EQ(BrowserComponent::getInitialTargetFolder().getFullPathName(),
              home.getChildFile("Documents").getFullPathName());
}

TEST_F(Browser, BrowserPhotograph)
{
    auto& browser = open();
    vxtest::SnapshotWindow window(*harness, BrowserComponent::kWidth, 400);
    for (int i = 0; i < browser.getTree()->getRootItem()->getNumSubItems(); ++i)
        if (auto* item =
                dynamic_cast<CustomFileListTreeItem*>(browser.getTree()->getRootItem()->getSubItem(i)))
            item->updateIcon(false);
    click("beat.wav");
    const auto image = vxtest::renderComponent(*harness);
    vxtest::saveSnapshot(image, "browser-every-kind");
    // The harness is kWidth wide, so this also pins that constant to 234.
    EXPECT_EQ(image.getWidth(), 234);
    EXPECT_EQ(image.getHeight(), 400);
    // Row texts and icons in the tree, the play button's word and the chooser's path.
    const auto light = [](juce::Colour c) { return c.getBrightness() > 0.6f; };
    // Nine rows of 18 pixels make an area 162 high. The limits are low floors, so small
    // differences in how a font is drawn do not matter.
    EXPECT_GT(vxtest::countPixels(image, {12, 60, 210, kListed * 18}, light), 200);
    EXPECT_GT(vxtest::countPixels(image, {12, 12, 64, 17}, light), 20);
    EXPECT_EQ(browser.getPlayButton().getWidth(), 64);
    EXPECT_EQ(browser.getAutoPreviewToggle().getBounds(), juce::Rectangle<int>(150, 12, 16, 16));
    // Names are drawn in the tree's own colours, whatever the look and feel's defaults.
    const auto* tree = browser.getTree();
    EXPECT_GT(tree->findColour(juce::DirectoryContentsDisplayComponent::textColourId).getBrightness(), 0.8f);
    EXPECT_LT(
        tree->findColour(juce::DirectoryContentsDisplayComponent::highlightedTextColourId).getBrightness(),
        0.2f);
}
} // namespace
