// The waveform editor panel on the running Host: field rules, the rate text,
// the toggles, the meters, the menus, the layout, the play button's state
// and screenshots at two heights (look at build/.../screenshots/
// waveform-edit-236.png and waveform-edit-400.png).

#include "common/AudioEngine/AudioEngine.h"
#include "common/AudioEngine/SamplePlayer.h"
#include "common/Base/ApplicationMessage.h"
#include "common/Core/ActionManager.h"
#include "common/Core/Utilities.h"
#include "common/GUI/Controls/ImageToggleButton.h"
#include "common/GUI/Controls/PeakMeterBar.h"
#include "common/GUI/Waveform/WaveGraphComponent.h"
#include "common/GUI/Waveform/WaveformEditComponent.h"
#include "tests/GUI/Waveform/WaveformEditorFixture.h"
#include "tests/GUI/Waveform/WaveformTestSupport.h"
#include "tests/support/ComponentSnapshot.h"

namespace
{
// Each test starts with a stereo sample 0 of 48000 frames, start point 100, end point 200 and an
// empty undo history. The panels are built in the tests, after this, so they open on that sample.
class WaveformEdit : public vxtest::WaveformEditorFixture
{
protected:
    void SetUp() override
    {
        // Has to come first: it sets the host and undo pointers that the lines below use.
        WaveformEditorFixture::SetUp();
        auto& sample = fillSample(0, 48000, 2, 48000.0, 100, 200);
        sample.setOriginalFileName("fixture-tone.wav");
        // Lets the tests compare the whole list of undo steps and not just its last entry.
        undo->clearUndoHistory();
    }

    // Reads the value stored in the sample, not the one shown in a field, so a panel that only
    // changed its display would fail.
    int parameter(int id) const { return sampleAt(0).getParameter(id); }

    /** The items of a menu: command ids, -1 for a separator. */
    static std::vector<int> itemsOf(const juce::PopupMenu& menu)
    {
        std::vector<int> ids;
        // The iterator stays on the top level and does not enter submenus.
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            ids.push_back(it.getItem().isSeparator ? -1 : it.getItem().itemID);
        return ids;
    }

    // Searches the direct children only and returns the first match, or nullptr when no child has
    // the name.
    juce::Component* child(juce::Component& parent, const juce::String& name) const
    {
        for (auto* c : parent.getChildren())
            if (c->getName() == name)
                return c;
        return nullptr;
    }
};

TEST_F(WaveformEdit, FieldsKeepTheStartBeforeTheEndWithinTheSample)
{
    WaveformEditComponent panel;
    struct Case
    {
        int id, typed, expectedStart, expectedEnd;
    };
    // The rows build on each other, starting from 100 and 200. An end of 50 is raised to 101, one
    // past the start; a start of 101 then falls back to 100, one before that end. 90000 is cut to
    // 47999, the last public frame, a start of 47999 becomes 47998, and -20 becomes 0. Changing
    // the order of the rows changes the expected values.
    const Case cases[] = {
        {SampleData::kEndPoint, 50, 100, 101},      {SampleData::kStartPoint, 101, 100, 101},
        {SampleData::kEndPoint, 90000, 100, 47999}, {SampleData::kStartPoint, 47999, 47998, 47999},
        {SampleData::kStartPoint, -20, 0, 47999},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "parameter " << c.id << " typed " << c.typed);
        panel.setParameter(c.id, c.typed);
        EXPECT_EQ(parameter(SampleData::kStartPoint), c.expectedStart);
        EXPECT_EQ(parameter(SampleData::kEndPoint), c.expectedEnd);
    }
    // The edits above, of both parameters, have joined into a single undo step.
    EXPECT_EQ(undo->getUndoDescriptions(), juce::StringArray("EditSampleParameter"));

    // The fields themselves: a typed end below the start.
    panel.setParameter(SampleData::kStartPoint, 300);
    // The field is refreshed by a posted message, so it shows 300 only after the queue has run.
    vxtest::pumpPostedMessages();
    EXPECT_EQ(panel.getStartField().getValue(), 300.0);
    // The synchronous notification runs the panel's handler inside setValue, so the result can be
    // read on the next line. 5 lies below the start of 300 and becomes 301.
    panel.getEndField().setValue(5.0, juce::sendNotificationSync);
    EXPECT_EQ(parameter(SampleData::kEndPoint), 301);
}

TEST_F(WaveformEdit, OriginalBpmIsStoredAndShownInTenths)
{
    WaveformEditComponent panel;
    panel.getBpmField().setValue(120.5, juce::sendNotificationSync);
    EXPECT_EQ(parameter(SampleData::kOriginalTempo), 1205);
    // This goes past the panel, which therefore has to be refreshed by hand before its field is
    // read: 873 tenths show as 87.3.
    sampleAt(0).setParameter(SampleData::kOriginalTempo, 873);
    panel.updateComponents();
    EXPECT_DOUBLE_EQ(panel.getBpmField().getValue(), 87.3);
    EXPECT_EQ(panel.getBpmField().getTextFromValue(panel.getBpmField().getValue()), "87.3");
    // The expected value is rounded to the nearest tenth. Cutting off the decimals instead could
    // lose a tenth whenever the product falls just short of a whole number.
    for (const double bpm : {20.0, 20.1, 87.3, 120.5, 299.9, 300.0})
        EXPECT_EQ(WaveformEditComponent::bpmToParameter(bpm), static_cast<int>(std::lround(bpm * 10.0)))
            << bpm;
}

TEST_F(WaveformEdit, RateTextInKilohertz)
{
    struct Case
    {
        double rate;
        int frames;
        const char* text;
    };
    // The decimal appears only where it is needed, as in 44.1kHz, and a sample without frames has
    // no rate text at all.
    const Case cases[] = {{48000.0, 10, "48kHz"}, {44100.0, 10, "44.1kHz"}, {12000.0, 10, "12kHz"},
                          {6000.0, 10, "6kHz"},   {24000.0, 10, "24kHz"},   {48000.0, 0, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(WaveformEditComponent::formatRate(c.rate, c.frames), c.text) << c.rate;

    // Must come before the panel is built, which reads the rate and the name then. fillSample does
    // not set a name, so the one from SetUp is expected to remain.
    fillSample(0, 1000, 1, 12000.0);
    WaveformEditComponent panel;
    EXPECT_EQ(panel.getRateLabel().getText(), "12kHz");
    EXPECT_EQ(panel.getFileNameLabel().getText(), sampleAt(0).getOriginalFileName());
    EXPECT_TRUE(panel.getFileNameLabel().getText().startsWith("fixture"));
}

TEST_F(WaveformEdit, TogglesWriteTheirPreferenceAndBroadcast)
{
    WaveformEditComponent panel;
    // Empties the recorder, so that a message found later comes from the click and not from the
    // set-up.
    takeMessages();

    preferences->m_waveGraphAutoScroll = true;
    panel.updateComponents();
    // Calling the handler directly does not flip the button itself. The preference is what gets
    // inverted, and the button's state has to come from the refresh that follows.
    panel.buttonClicked(&panel.getAutoScrollToggle());
    EXPECT_FALSE(preferences->m_waveGraphAutoScroll);
    EXPECT_FALSE(panel.getWaveGraph().isAutoScrollEnable());
    EXPECT_TRUE(contains(takeMessages(), MessageDataChanged));
    EXPECT_FALSE(panel.getAutoScrollToggle().getToggleState()) << "the refresh shows the new state";

    // The player plays here as if the editor were on the sample page and a
    // device had started.
    player->setSampleEditorShowingCheck([] { return true; });
    player->getAudioEngine()->getSamplePlayer()->prepareToStart(48000.0, 512);
    preferences->m_targetSampleAutoPlay = true;
    panel.updateComponents();
    player->playSample();
    // Without this check the later test for a stopped player would also pass if the sample had
    // never started.
    ASSERT_TRUE(player->isSamplePlaying());
    panel.buttonClicked(&panel.getAutoPlayToggle());
    EXPECT_FALSE(preferences->m_targetSampleAutoPlay);
    EXPECT_FALSE(player->isSamplePlaying()) << "switching auto play off stops the sample";
    EXPECT_TRUE(contains(takeMessages(), MessageDataChanged));
    EXPECT_FALSE(panel.getAutoPlayToggle().getToggleState());

    // Play selection leaves a playing sample where it is.
    preferences->m_audioPlaySelection = true;
    panel.updateComponents();
    player->playSample();
    // No audio blocks are rendered in this test, so the position moves only when something sets
    // it. That makes the exact comparison with 3000 below valid.
    player->setSampleCurrentPosition(3000);
    panel.buttonClicked(&panel.getPlaySelectionToggle());
    EXPECT_FALSE(preferences->m_audioPlaySelection);
    EXPECT_TRUE(player->isSamplePlaying());
    EXPECT_EQ(player->getSampleCurrentPosition(), 3000);
    player->stopSample();
    takeMessages();

    // Play selection rewinds a stopped player.
    panel.updateComponents();
    player->setSampleCurrentPosition(3000);
    // The earlier click left the preference off, so this one turns it on.
    panel.buttonClicked(&panel.getPlaySelectionToggle());
    EXPECT_TRUE(preferences->m_audioPlaySelection);
    EXPECT_TRUE(player->isPlaySelection());
    // Only shows that the position was reset, whatever frame the rewind goes to.
    EXPECT_NE(player->getSampleCurrentPosition(), 3000);
    EXPECT_TRUE(contains(takeMessages(), MessageDataChanged));
    EXPECT_TRUE(panel.getPlaySelectionToggle().getToggleState());
}

TEST_F(WaveformEdit, MetersHoldTheirLevelsWithinTheirScale)
{
    WaveformEditComponent panel;
    EXPECT_EQ(panel.getLeftMeter().GetValue(), -60.0f);
    float levels[2] = {-70.0f, 9.0f};
    // The source refers to the array, so a new value in levels reaches the meters at the next
    // tick.
    panel.setMeterLevelSource([&levels](int channel) { return levels[channel]; });
    panel.timerCallback();
    // -70 is held at the floor of -60, and 9 on the right is held at the top of 6.
    EXPECT_EQ(panel.getLeftMeter().GetValue(), -60.0f);
    EXPECT_EQ(panel.getRightMeter().GetValue(), 6.0f);
    levels[0] = -12.5f;
    panel.timerCallback();
    EXPECT_EQ(panel.getLeftMeter().GetValue(), -12.5f);
}

// The timer has to start by itself on an edit or a play, and stop only when neither the join nor a
// meter needs it. The ticks are delivered by hand.
TEST_F(WaveformEdit, TheTimerRunsOnlyWhileTheMetersOrTheJoinCanChange)
{
    WaveformEditComponent panel;
    float levels[2] = {-60.0f, -60.0f};
    panel.setMeterLevelSource([&levels](int channel) { return levels[channel]; });
    EXPECT_FALSE(panel.isTimerRunning()) << "idle";

    panel.setParameter(SampleData::kStartPoint, 300);
    EXPECT_TRUE(panel.isTimerRunning()) << "a field edit";
    // No real time passes in this loop, so the join has to be counted in ticks and not by the
    // clock.
    for (int t = 0; t < 600; t += WaveformEditComponent::kTimerIntervalMs)
        panel.timerCallback();
    EXPECT_TRUE(panel.isTimerRunning()) << "the join has 50 ms left";
    panel.timerCallback();
    EXPECT_FALSE(panel.isTimerRunning()) << "the join has run out";

    player->setSampleEditorShowingCheck([] { return true; });
    player->getAudioEngine()->getSamplePlayer()->prepareToStart(48000.0, 512);
    player->playSample();
    // The panel learns of the play through a posted message, so its timer starts only once the
    // queue has run.
    vxtest::pumpPostedMessages();
    EXPECT_TRUE(panel.isTimerRunning()) << "a play";
    levels[0] = -12.0f;
    panel.timerCallback();
    player->stopSample();
    // The player has stopped but the source still reports -12. Stopping the timer here would leave
    // the meter lit for good.
    panel.timerCallback();
    EXPECT_TRUE(panel.isTimerRunning()) << "the left meter still shows a level";
    levels[0] = -60.0f;
    // This tick brings the left meter down to the floor and only then lets the timer stop.
    panel.timerCallback();
    EXPECT_EQ(panel.getLeftMeter().GetValue(), -60.0f);
    EXPECT_FALSE(panel.isTimerRunning()) << "both meters at the floor";
}

TEST_F(WaveformEdit, MenusHoldTheSampleCommands)
{
    // The numbers are command ids in the order shown, so moving an item breaks the test just as
    // removing one does.
    EXPECT_EQ(itemsOf(WaveformEditComponent::createSelectMenu()), (std::vector<int>{42, 44, -1, 43}));
    EXPECT_EQ(itemsOf(WaveformEditComponent::createEditMenu()), (std::vector<int>{49, 50, 51, 53, 54}));
    EXPECT_EQ(itemsOf(WaveformEditComponent::createProcessMenu()),
              (std::vector<int>{52, -1, 45, 46, 47, 48}));
    // Kept in a variable because the iterator refers to the menu and must not outlive it.
    const auto select = WaveformEditComponent::createSelectMenu();
    juce::PopupMenu::MenuItemIterator it(select);
    ASSERT_TRUE(it.next());
    EXPECT_EQ(it.getItem().text, getLocalizedString("Command_Name_SampleSelectAll"));
    // The item needs the Host's command manager for a click on it to run the command.
    EXPECT_EQ(it.getItem().commandManager, host->getCommandManager());
}

TEST_F(WaveformEdit, ChildrenSitWhereTheLayoutPutsThemAtBothHeights)
{
    WaveformEditComponent panel;
    EXPECT_EQ(panel.getName(), "waveform edit");
    EXPECT_EQ(panel.getWidth(), 560);
    EXPECT_EQ(panel.getHeight(), 400);
    for (const int h : {236, 400})
    {
        SCOPED_TRACE(h);
        panel.setSize(560, h);
        // Only the graph takes up the extra height: it is 132 high at 236 and 296 at 400. Its
        // bottom edge is at h - 44, and the three fields follow 8 pixels below it.
        const std::pair<const char*, juce::Rectangle<int>> expected[] = {
            {"WaveGraph", {20, 60, 515, h - 104}},
            {"play/stop", {23, 7, 64, 17}},
            {"Select", {156, 7, 64, 17}},
            {"Edit", {225, 7, 64, 17}},
            {"process", {294, 7, 64, 17}},
            {"play selection", {219, 41, 16, 16}},
            {"auto play", {325, 41, 16, 16}},
            {"auto scroll", {431, 41, 16, 16}},
            {"start", {58, h - 36, 130, 18}},
            {"end", {229, h - 36, 130, 18}},
            {"original BPM", {437, h - 36, 93, 18}},
            {"FileName", {17, 38, 119, 24}},
            {"level L", {432, 8, 114, 3}},
            {"level R", {432, 19, 114, 3}},
            {"sampling rate", {144, 38, 64, 24}},
        };
        for (const auto& [name, bounds] : expected)
        {
            auto* c = child(panel, name);
            ASSERT_NE(c, nullptr) << name;
            EXPECT_EQ(c->getBounds(), bounds) << name;
        }
        auto& graph = panel.getWaveGraph();
        // In the graph's own coordinates. At height 236 the scroll bar is 478 wide and starts at y
        // 115, and the zoom out button begins at x 478, just where the bar ends.
        EXPECT_EQ(graph.getZoomOutButton().getBounds(), juce::Rectangle<int>(515 - 37, h - 104 - 17, 16, 16));
        EXPECT_EQ(graph.getScrollBar().getBounds(), juce::Rectangle<int>(0, h - 104 - 17, 515 - 37, 17));
    }
}

// A start before an end needs at least two frames, so with none or one there is nothing to edit.
TEST_F(WaveformEdit, EmptySamplesGiveDisabledFields)
{
    for (const int frames : {0, 1})
    {
        // Both points become 0 here, since the default end is held at 0 or above. For zero frames
        // the sample keeps only its guard frame.
        fillSample(0, frames);
        WaveformEditComponent panel;
        panel.setSize(560, 236);
        EXPECT_FALSE(panel.getStartField().isEnabled());
        EXPECT_EQ(panel.getStartField().getMaximum(), 1.0);
        // One frame is enough to show a rate; only a sample with no frames leaves the label blank.
        EXPECT_EQ(panel.getRateLabel().getText(), frames == 0 ? "" : "48kHz");
        panel.setParameter(SampleData::kEndPoint, 5);
        // The edit must be dropped as a whole, without leaving an undo step that does nothing.
        EXPECT_FALSE(undo->canUndo());
        // Painting has to cope with a sample that has no range to draw.
        auto image = vxtest::renderComponent(panel);
        EXPECT_EQ(image.getHeight(), 236);
    }
}

TEST_F(WaveformEdit, PlayButtonFollowsThePlayerMessages)
{
    WaveformEditComponent panel;
    EXPECT_EQ(panel.getPlayButton().getCommandID(), 55);
    EXPECT_FALSE(panel.getPlayButton().getToggleState());
    // The message is handed to the panel without starting the player, so this shows that the
    // button follows messages alone.
    panel.handleMessage(ApplicationMessage(MessageSamplePlayerStarted));
    EXPECT_TRUE(panel.getPlayButton().getToggleState());
    panel.handleMessage(ApplicationMessage(MessageSamplePlayerStopped));
    EXPECT_FALSE(panel.getPlayButton().getToggleState());

    // The command's ticked flag is the player's state.
    juce::ApplicationCommandInfo info(55);
    host->getActionManager()->getCommandInfo(55, info);
    // Comparing with zero turns the masked flag into a bool that can be matched with the player's
    // answer.
    EXPECT_EQ((info.flags & juce::ApplicationCommandInfo::isTicked) != 0, player->isSamplePlaying());
}

TEST_F(WaveformEdit, PanelScreenshotsAtBothHeights)
{
    WaveSelectedStatus selection(20000, 30000, false);
    selection.setSelected(1, true);
    host->setSampleSelectedStatus(selection);
    // At 96 frames per column the 48000 frames need 500 columns, so the whole sample fits in the
    // graph's width of 515.
    host->setWaveGraphViewInfo(vxtest::makeView(0, 96));
    sampleAt(0).setParameter(SampleData::kStartPoint, 6000);
    sampleAt(0).setParameter(SampleData::kEndPoint, 40000);
    sampleAt(0).setParameter(SampleData::kOriginalTempo, 1205);
    // Delivers what the changes above have posted before the panel exists, so it opens on the
    // final state.
    vxtest::pumpPostedMessages();

    WaveformEditComponent panel;
    panel.setMeterLevelSource([](int channel) { return channel == 0 ? -9.0f : 2.0f; });
    // Brings the levels into the meters, which otherwise stay at their floor.
    panel.timerCallback();
    const juce::Colour well(0xff17191b);
    for (const int h : {236, 400})
    {
        SCOPED_TRACE(h);
        vxtest::SnapshotWindow window(panel, 560, h);
        const auto image = vxtest::renderComponent(window.getWindow());
        vxtest::saveSnapshot(image, "waveform-edit-" + juce::String(h));
        EXPECT_EQ(image.getWidth(), 560);
        EXPECT_EQ(image.getHeight(), h);
        // The counts are lower limits, so differences in font smoothing do not matter. The areas
        // lie inside the bounds checked in the layout test.
        EXPECT_GT(vxtest::countInk(image, {144, 40, 64, 20}, well), 20) << "rate";
        EXPECT_GT(vxtest::countInk(image, {17, 40, 119, 20}, well), 40) << "file name";
        EXPECT_GT(vxtest::countInk(image, {58, h - 35, 87, 16}, well), 20) << "start";
        EXPECT_GT(vxtest::countInk(image, {229, h - 35, 87, 16}, well), 20) << "end";
        EXPECT_GT(vxtest::countInk(image, {437, h - 35, 51, 16}, well), 20) << "BPM";
        const auto green = [](juce::Colour c) { return c.getGreen() > 120 && c.getBlue() < 90; };
        EXPECT_GT(vxtest::countPixels(image, {432, 8, 114, 3}, green), 60) << "left meter lit";
    }
}
} // namespace
