/*
 * Tests the main component inside a real main window: switching edit pages, handing samples over
 * without copying audio, dropped bank files, and the about overlay with its drawing. The main
 * fixture creates the window through the controller, keeps a pointer to the component inside it
 * and discards the messages of the start-up, so that later counts see only what a test caused.
 * Drops and closing the overlay take effect through messages, so tests pump the queue between an
 * action and its check. One last case builds the component on its own, outside a window.
 */
#include "common/GUI/Main/MainComponent.h"
#include "common/Core/FileManager.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/BankData.h"
#include "common/GUI/Main/AboutComponent.h"
#include "common/GUI/Main/MainWindow.h"
#include "common/GUI/Main/OverlayComponentHolder.h"
#include "common/GUI/SamplePage/SampleEditComponent.h"
#include "common/GUI/SamplePage/SampleSelectComponent.h"
#include "common/GUI/Waveform/WaveGraphComponent.h"
#include "common/GUI/Waveform/WaveformEditComponent.h"
#include "tests/Commands/CommandFixture.h"
#include "tests/GUI/Controls/ControlsTestSupport.h"
#include "tests/support/ComponentSnapshot.h"

namespace
{
// Counts one message id among those takeMessages() returned. Tests compare exact numbers, so a
// message sent twice fails as well as one not sent.
int countOf(const std::vector<int>& ids, int id)
{
    return static_cast<int>(std::count(ids.begin(), ids.end(), id));
}

/** A look and feel that counts the beeps instead of sounding them. */
struct CountingBeeps : juce::LookAndFeel_V2
{
    void playAlertSound() override { ++beeps; }
    int beeps = 0;
};

// Makes a single click at (2, 2) inside the component. Tests pass it straight to mouseDown(), so
// no hit testing takes part.
juce::MouseEvent clickOn(juce::Component& component)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {2.0f, 2.0f}, {}, 0.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &component, &component, juce::Time::getCurrentTime(),
                            {2.0f, 2.0f}, juce::Time::getCurrentTime(), 1, false);
}

/** The main component of the main window, on the running Host. */
class MainComponentTest : public vxtest::CommandFixture
{
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        // A fatal failure here ends SetUp() and keeps the test body from running, so tests can use
        // main without checking it again.
        ASSERT_TRUE(controller->createMainWindow());
        vxtest::pumpPostedMessages();
        main = controller->getMainWindow()->getMainComponent();
        ASSERT_NE(main, nullptr);
        folder.createDirectory();
        // Drops the messages that creating the window caused, so that they do not appear in a
        // test's own counts.
        takeMessages();
    }
    void TearDown() override
    {
        folder.deleteRecursively();
        CommandFixture::TearDown();
    }

    // Counts all overlay holders among the children, so a second one stacked on the first is
    // noticed, which asking for the current holder could not show.
    int overlays() const
    {
        int count = 0;
        for (auto* child : main->getChildren())
            count += dynamic_cast<OverlayComponentHolder*>(child) != nullptr ? 1 : 0;
        return count;
    }

    // Belongs to the main window and is valid only as long as that window exists.
    MainComponent* main = nullptr;
    juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getNonexistentChildFile("maincomponent", "");
};

TEST_F(MainComponentTest, PagesAreMadeAnewOnEverySwitch)
{
    ASSERT_EQ(main->getCurrentPageType(), 1);
    auto* first = main->getCurrentPage();
    ASSERT_NE(first, nullptr);
    // Marks this page object. A new page might be allocated at the old address, so comparing
    // pointers alone could not prove that it is new.
    first->getProperties().set("seen", true);
    main->changeEditPage(1);
    EXPECT_EQ(main->getCurrentPage(), first) << "the same type keeps its page";

    main->changeEditPage(2);
    EXPECT_EQ(main->getCurrentPageType(), 2);
    // The getters for the page kinds return null unless their own page is the current one.
    EXPECT_NE(main->getEffectEditComponent(), nullptr);
    EXPECT_EQ(main->getSampleEditComponent(), nullptr);
    main->changeEditPage(1);
    ASSERT_NE(main->getCurrentPage(), nullptr);
    EXPECT_FALSE(main->getCurrentPage()->getProperties().contains("seen")) << "a new page";
    // The page starts right of the 234 pixels of the browser and below the top 80. 234 + 560 =
    // 794, the full width of the component.
    EXPECT_EQ(main->getCurrentPage()->getBounds(),
              juce::Rectangle<int>(234, 80, 560, main->getHeight() - 80));

    main->changeEditPage(0);
    EXPECT_EQ(main->getCurrentPage(), nullptr);
    EXPECT_EQ(main->getCurrentPageType(), 0);
    main->changeEditPage(3);
    EXPECT_NE(main->getPatternEditComponent(), nullptr);
    // An unknown type removes the page just as 0 does, and 0, not 7, is then reported as the
    // current type.
    main->changeEditPage(7);
    EXPECT_EQ(main->getCurrentPage(), nullptr);
    EXPECT_EQ(main->getPatternEditComponent(), nullptr);
    EXPECT_EQ(main->getCurrentPageType(), 0);
}

/** A sample switch by a key of the keyboard and a page switch hand the
    current sample's frames to the waveform (and the player) without copying
    any audio. */
TEST_F(MainComponentTest, SampleAndPageSwitchesCopyNoAudio)
{
    auto* bank = getCurrentBankData();
    // Two samples of two channels with 20001 frames each, filled with 0.1 and 0.2. The checks
    // below compare shared storage, not these values.
    for (int number = 0; number < 2; ++number)
    {
        auto& sample = *bank->getSampleData(number);
        sample.setSize(2, 20001, 48000.0);
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill(sample.getWritePointer(channel),
                                              0.1f * static_cast<float>(number + 1), 20001);
        sample.modified();
        sample.setParameter(SampleData::kEndPoint, 19999);
    }
    preferences->m_targetSampleAutoPlay = false;
    host->changeCurrentSample(0);
    main->changeEditPage(1);
    takeMessages();
    // Looks the graph up on each call, because a page switch builds a new page with a new graph
    // and a kept reference would dangle.
    const auto graph = [this]() -> const WaveGraphComponent&
    { return main->getSampleEditComponent()->getWaveformEdit()->getWaveGraph(); };
    ASSERT_NE(main->getSampleEditComponent(), nullptr);
    ASSERT_NE(main->getSampleEditComponent()->getWaveformEdit(), nullptr);

    // Read after the set-up, so that only the copies made by the switches can change it.
    const auto before = AudioBuffer::getCopiedAudioBytes();
    // The note one above kFirstNote selects sample number 1, as the assertion below confirms.
    main->getSampleEditComponent()->getSampleSelect()->getKeyboardState().noteOn(
        SampleSelectComponent::kInputChannel, SampleSelectComponent::kFirstNote + 1, 1.0f);
    takeMessages();
    ASSERT_EQ(host->getCurrentSampleNumber(), 1);
    EXPECT_TRUE(graph().getSampleCopy().sharesFramesWith(*bank->getSampleData(1)));

    // Leaving and returning builds the sample page anew, so its graph has to obtain the frames a
    // second time, again by sharing them.
    host->changeEditTargetType(2);
    takeMessages();
    host->changeEditTargetType(1);
    takeMessages();
    ASSERT_NE(main->getSampleEditComponent(), nullptr);
    EXPECT_TRUE(graph().getSampleCopy().sharesFramesWith(*bank->getSampleData(1)));
    EXPECT_EQ(AudioBuffer::getCopiedAudioBytes(), before);
}

TEST_F(MainComponentTest, BankFilesDroppedLoadAfterTheDropThroughAMessage)
{
    auto* files = host->getFileManager();
    auto* bank = getCurrentBankData();
    // The file is saved under this name and the bank is then renamed, so the name in memory tells
    // at any moment whether the file has been loaded.
    bank->setBankName("DROPPED");
    const auto bankFile = folder.getChildFile("dropped.vxgbx_bank");
    ASSERT_TRUE(files->executeSaveBankData(bankFile));
    bank->setBankName("OTHER");
    dataCenter->setModified(false);
    const auto text = folder.getChildFile("notes.txt");
    text.replaceWithText("notes");

    // The text file stands first on purpose: one bank file anywhere in the list is enough to make
    // the drop interesting.
    const juce::StringArray both{text.getFullPathName(), bankFile.getFullPathName()};
    EXPECT_TRUE(main->isInterestedInFileDrag(both));
    EXPECT_FALSE(main->isInterestedInFileDrag({text.getFullPathName()}));
    main->filesDropped(both, 10, 10);
    EXPECT_EQ(bank->getBankName().trim(), "OTHER") << "nothing loads inside the drop";
    vxtest::pumpPostedMessages();
    // The bank is fetched again here, since a load may replace the object that the earlier pointer
    // refers to.
    EXPECT_EQ(getCurrentBankData()->getBankName().trim(), "DROPPED");

    // From the browser: only its own description and an existing bank file.
    juce::Component item;
    item.getProperties().set("FullPathName", bankFile.getFullPathName());
    EXPECT_TRUE(main->isInterestedInDragSource({"SampleFileTreeDrag", &item, {}}));
    EXPECT_FALSE(main->isInterestedInDragSource({"SequenceListDrag", &item, {}}));
    juce::Component vanished;
    // The name ends like a bank file, but the file was never written, so the extension alone must
    // not be enough.
    vanished.getProperties().set("FullPathName", folder.getChildFile("gone.vxgbx_bank").getFullPathName());
    EXPECT_FALSE(main->isInterestedInDragSource({"SampleFileTreeDrag", &vanished, {}}));
    juce::Component notes;
    notes.getProperties().set("FullPathName", text.getFullPathName());
    EXPECT_FALSE(main->isInterestedInDragSource({"SampleFileTreeDrag", &notes, {}}));
    // The drop methods are called although interest was refused. They have to check for themselves
    // and post nothing.
    main->itemDropped({"SampleFileTreeDrag", &vanished, {}});
    main->filesDropped({text.getFullPathName()}, 10, 10);
    vxtest::pumpPostedMessages();
    EXPECT_EQ(countOf(takeMessages(), MessageFilesDropped), 0);
}

TEST_F(MainComponentTest, TheAboutOverlay)
{
    auto* before = juce::Component::getCurrentlyFocusedComponent();
    main->hideAboutComponent();
    EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), before) << "no overlay: focus untouched";

    main->showAboutComponent();
    main->showAboutComponent();
    // Showing the panel twice must not stack a second overlay on the first.
    EXPECT_EQ(overlays(), 1);
    auto* about = main->getAboutComponent();
    auto* holder = main->getOverlayComponentHolder();
    ASSERT_NE(about, nullptr);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getBounds(), main->getLocalBounds());
    // The last child is drawn on top of its siblings.
    EXPECT_EQ(main->getChildComponent(main->getNumChildComponents() - 1), holder) << "above everything";

    // A click on the cover beeps and leaves it open.
    CountingBeeps beeps;
    // Set on the holder alone, so only its own beep is counted. It is removed again below because
    // beeps is a local object that the holder must not outlive while still pointing to it.
    holder->setLookAndFeel(&beeps);
    holder->mouseDown(clickOn(*holder));
    vxtest::pumpPostedMessages();
    EXPECT_EQ(beeps.beeps, 1);
    EXPECT_TRUE(main->isAboutComponentShowing());
    holder->setLookAndFeel(nullptr);

    // Centred, also after a resize.
    main->setSize(MainWindow::kWidth, 700);
    // The panel is 350 by 220, so half of it is 175 by 110. That puts its corner at 397 - 175 =
    // 222 and 350 - 110 = 240.
    EXPECT_EQ(about->getPosition(), juce::Point<int>(794 / 2 - 175, 700 / 2 - 110));

    // A key on the panel closes it through the broadcast.
    EXPECT_TRUE(about->keyPressed(juce::KeyPress('a')));
    // The key only broadcasts. The overlay goes when the message is delivered, and about and
    // holder must not be used after that.
    vxtest::pumpPostedMessages();
    EXPECT_EQ(countOf(takeMessages(), MessageAboutClosed), 1);
    EXPECT_FALSE(main->isAboutComponentShowing());
    EXPECT_FALSE(main->isOverlayComponentShowing());

    // And a click.
    main->showAboutComponent();
    // The panel is asked for again, as the one from the first half of the test is gone.
    main->getAboutComponent()->mouseDown(clickOn(*main->getAboutComponent()));
    vxtest::pumpPostedMessages();
    EXPECT_EQ(countOf(takeMessages(), MessageAboutClosed), 1);
    EXPECT_FALSE(main->isAboutComponentShowing());
}

TEST_F(MainComponentTest, TheAboutPanelPainted)
{
    AboutComponent about;
    const auto image = vxtest::renderComponent(about);
    vxtest::saveSnapshot(image, "about_panel");
    ASSERT_EQ(image.getWidth(), 350);
    ASSERT_EQ(image.getHeight(), 220);
    // The four corners and two points halfway along the top and left edges stand for the black
    // frame.
    for (const auto& corner : {juce::Point<int>(0, 0), {349, 0}, {0, 219}, {349, 219}, {175, 0}, {0, 110}})
        EXPECT_EQ(image.getPixelAt(corner.x, corner.y), juce::Colours::black) << corner.toString();
    const auto dark = [](juce::Colour c) { return c.getBrightness() < 0.2f; };
    // The version's ink inside its box, none in the calm area beside it.
    EXPECT_GT(vxtest::countPixels(image, {216, 8, 128, 16}, dark), 20);
    EXPECT_EQ(vxtest::countPixels(image, {40, 8, 100, 18}, dark), 0);
    // The strip runs from column 1 to 348 and ends at row 214, so it leaves out the black frame,
    // which would otherwise be counted as text.
    EXPECT_GT(vxtest::countPixels(image, {1, 203, 348, 12}, dark), 20);
}

TEST_F(MainComponentTest, TheOverlayOverTheSamplePagePhotographed)
{
    controller->showAboutComponent();
    ASSERT_TRUE(main->isAboutComponentShowing());
    const auto image = vxtest::renderComponent(*main);
    vxtest::saveSnapshot(image, "about_over_sample_page");
    EXPECT_EQ(image.getWidth(), MainWindow::kWidth);
    // The holder fills the main component from its origin, so a position inside it is also a
    // position in the whole picture.
    const auto panel = main->getAboutComponent()->getBoundsInParent();
    const auto dark = [](juce::Colour c) { return c.getBrightness() < 0.2f; };
    // The version box has the same offset in the panel, 216 across and 8 down, as when the panel
    // is drawn alone.
    EXPECT_GT(vxtest::countPixels(image, {panel.getX() + 216, panel.getY() + 8, 128, 16}, dark), 20);
    // The cover darkens the browser.
    EXPECT_LT(image.getPixelAt(100, 300).getBrightness(), 0.6f);
    main->hideAboutComponent();
}

// Uses the lighter control services in place of the command fixture, so no main window is created
// around the component.
class MainComponentAlone : public vxtest::ControlServices
{
};

TEST_F(MainComponentAlone, WithoutPreferencesIs794By540)
{
    // Size and first page come from the constructor alone; nothing here calls setSize() or
    // changeEditPage().
    MainComponent main;
    EXPECT_EQ(main.getWidth(), 794);
    EXPECT_EQ(main.getHeight(), 540);
    EXPECT_EQ(main.getCurrentPageType(), 1);
}
} // namespace
