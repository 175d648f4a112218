// The waveform editor panel in the main window, in process: the panel's
// place on page 1, playing through command 55 with the player's blocks
// rendered by the test, a play button that stays off without a device, a
// selection made by xdotool's mouse on the overlay and a marker drag as one
// undo step.

#include "common/AudioEngine/AudioEngine.h"
#include "common/AudioEngine/SamplePlayer.h"
#include "common/Core/ActionManager.h"
#include "common/Core/CommandIds.h"
#include "common/Core/GuiController.h"
#include "common/Core/Utilities.h"
#include "common/GUI/Controls/ImageToggleButton.h"
#include "common/GUI/Main/MainComponent.h"
#include "common/GUI/Main/MainWindow.h"
#include "common/GUI/SamplePage/SampleEditComponent.h"
#include "common/GUI/Waveform/WaveGraphComponent.h"
#include "common/GUI/Waveform/WaveOperationComponent.h"
#include "common/GUI/Waveform/WaveRangeComponent.h"
#include "common/GUI/Waveform/WaveformEditComponent.h"
#include "tests/GUI/Waveform/WaveformEditorFixture.h"
#include "tests/GUI/Waveform/WaveformTestSupport.h"
#include "tests/support/ComponentSnapshot.h"

namespace
{
// An upper limit for waits on the window system, not a delay: a wait ends as soon as its condition
// holds.
constexpr int kGenerousMs = 20000;

// Runs the panel inside a real main window, with sample 0 filled with 48000 frames and the editor
// switched on. There is no audio device, so the tests prepare the sample player and render its
// blocks themselves.
class WaveformEditorWindow : public vxtest::WaveformEditorFixture
{
protected:
    void SetUp() override
    {
        WaveformEditorFixture::SetUp();
        fillSample(0, 48000);
        // Both preferences are set before the window is created, so that it opens with the editor
        // shown at a height of 540.
        preferences->m_showWaveformEditor = true;
        preferences->m_windowHeightWithWaveformEditor = 540;
        ASSERT_TRUE(host->createMainWindow(juce::File()));
        main = host->getGuiController()->getMainWindow()->getMainComponent();
        ASSERT_NE(main, nullptr);
        // Lets the window finish what it has posted, so that the history is cleared after the
        // set-up and not in the middle of it.
        vxtest::pumpPostedMessages();
        undo->clearUndoHistory();
    }

    // Looks the panel up afresh on each call and returns nullptr when the page or the panel is
    // missing. Do not keep the result across a toggle of the editor, which takes the panel away.
    WaveformEditComponent* panel() const
    {
        auto* page = main->getSampleEditComponent();
        return page != nullptr ? page->getWaveformEdit() : nullptr;
    }

    /** Renders the sample player's blocks as a device would. */
    void renderBlocks(int blocks) const
    {
        auto* samplePlayer = player->getAudioEngine()->getSamplePlayer();
        // The same two buffers are used for each block and the sound is thrown away. What counts
        // is that the player moves on, by 512 frames per block.
        std::vector<float> left(512), right(512);
        float* channels[] = {left.data(), right.data()};
        for (int i = 0; i < blocks; ++i)
            samplePlayer->process(channels, 2, 512);
    }

    // Points into the main window and is not owned here.
    MainComponent* main = nullptr;
};

TEST_F(WaveformEditorWindow, ThePanelTakesThePagePlaceBelowTheHeaderOnPageOne)
{
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(main->getHeight(), 540);
    // Converted to the main component's coordinates. The panel ends at 234 + 560 = 794 and 304 +
    // 236 = 540, the full width and height of the window's content.
    EXPECT_EQ(main->getLocalArea(panel(), panel()->getLocalBounds()),
              juce::Rectangle<int>(234, 304, 560, 236));
    EXPECT_TRUE(host->getGuiController()->isWaveformEditShowing());
    const auto image = vxtest::renderComponent(*main);
    vxtest::saveSnapshot(image, "main-window-waveform-edit");
    EXPECT_EQ(image.getWidth(), 794);
    EXPECT_EQ(image.getHeight(), 540);

    preferences->m_showWaveformEditor = false;
    broadcastMessage(new ApplicationMessage(MessageToggleWaveformEditor), nullptr);
    // The toggle takes effect when the message is delivered, so the panel may be looked for only
    // after this.
    vxtest::pumpPostedMessages();
    EXPECT_EQ(panel(), nullptr);
    preferences->m_showWaveformEditor = true;
    broadcastMessage(new ApplicationMessage(MessageToggleWaveformEditor), nullptr);
    vxtest::pumpPostedMessages();
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(main->getLocalArea(panel(), panel()->getLocalBounds()),
              juce::Rectangle<int>(234, 304, 560, 236));
}

TEST_F(WaveformEditorWindow, PlayCommandPlaysTheSelectionAndTheButtonAndLineFollow)
{
    ASSERT_NE(panel(), nullptr);
    // With looping on, the selection would not come to an end and the stop could not be tested.
    sampleAt(0).setParameter(SampleData::kLoop, 0);
    player->sampleParameterChanged(0);
    preferences->m_audioPlaySelection = true;
    // The player is told as well as the preference, because setting the field alone does not call
    // it.
    player->setPlaySelection(true);
    host->setSampleSelectedStatus(WaveSelectedStatus(10000, 20000, true));
    // Comes after the selection is set, so that the play starts from the selection.
    player->rewindSample();
    // Stands in for the start of a device. Without it the command runs but nothing plays, as a
    // later test shows.
    player->getAudioEngine()->getSamplePlayer()->prepareToStart(48000.0, 512);
    vxtest::pumpPostedMessages();

    // The second argument makes the call synchronous, so the player has its new state when the
    // call returns.
    ASSERT_TRUE(host->getCommandManager()->invokeDirectly(CommandSamplePlayerPlayStop, false));
    vxtest::pumpPostedMessages();
    ASSERT_TRUE(player->isSamplePlaying());
    EXPECT_TRUE(panel()->getPlayButton().getToggleState()) << "message 21";
    // Makes the button read the command's ticked flag again. If the flag disagreed with the start
    // message, the button would go out here while the sample still plays.
    host->getCommandManager()->commandStatusChanged();
    vxtest::pumpPostedMessages();
    EXPECT_TRUE(panel()->getPlayButton().getToggleState()) << "ticked while playing";

    auto& graph = panel()->getWaveGraph();
    // Four blocks are 2048 frames, well inside the selection of 10000.
    renderBlocks(4);
    graph.timerCallback();
    const int position = player->getSampleCurrentPosition();
    EXPECT_GE(position, 10000);
    EXPECT_LE(position, 20000);
    EXPECT_EQ(graph.getOverlay().getCurrentPosition(), position);

    // 44 blocks in all make 22528 frames, more than twice the selection, so the end is surely
    // passed.
    renderBlocks(40);
    EXPECT_FALSE(player->isSamplePlaying()) << "the selection ends";
    // Reaching the end stops the sound, but the stop message goes out in this step. It is called
    // by hand here so that the test does not wait for the player's timer.
    player->deliverEndStops();
    vxtest::pumpPostedMessages();
    EXPECT_FALSE(panel()->getPlayButton().getToggleState()) << "message 22";
    EXPECT_EQ(graph.getOverlay().getCurrentPosition(), player->getSampleCurrentPosition());
}

TEST_F(WaveformEditorWindow, TimersRunOnlyWhileTheSamplePlaysAndItsEndStillUnlightsPlay)
{
    ASSERT_NE(panel(), nullptr);
    auto& graph = panel()->getWaveGraph();
    // The order matters for the comparisons below: the player's watch for end stops, the graph,
    // the panel, the overlay and the range bar.
    const auto running = [&]
    {
        return std::vector<bool>{player->isWatchingEndStops(), graph.isTimerRunning(),
                                 panel()->isTimerRunning(), graph.getOverlay().isTimerRunning(),
                                 graph.getRangeBar().isTimerRunning()};
    };
    const std::vector<bool> none(5, false);
    EXPECT_EQ(running(), none) << "idle with the page shown";

    sampleAt(0).setParameter(SampleData::kLoop, 0);
    player->sampleParameterChanged(0);
    player->getAudioEngine()->getSamplePlayer()->prepareToStart(48000.0, 512);
    ASSERT_TRUE(host->getCommandManager()->invokeDirectly(CommandSamplePlayerPlayStop, false));
    vxtest::pumpPostedMessages();
    ASSERT_TRUE(player->isSamplePlaying());
    EXPECT_TRUE(panel()->getPlayButton().getToggleState());
    // Only the first three run during a play. The overlay and the range bar need no timer of their
    // own for it.
    EXPECT_EQ(running(), (std::vector<bool>{true, true, true, false, false})) << "playing";

    // 100 blocks are 51200 frames, enough to pass the end of the 48000.
    renderBlocks(100);
    ASSERT_FALSE(player->isSamplePlaying()) << "the sample ends";
    // Unlike the test above, the stop goes the usual way through the player's timer. Two ticks
    // leave room to send it and to end the watch.
    for (int tick = 0; tick < 2; ++tick)
        player->timerCallback();
    vxtest::pumpPostedMessages();
    EXPECT_FALSE(panel()->getPlayButton().getToggleState()) << "the end stop, sent by the timer";
    // The graph and the panel stop their timers from their own ticks, so they need a few after the
    // stop message has arrived.
    for (int tick = 0; tick < 2; ++tick)
    {
        graph.timerCallback();
        panel()->timerCallback();
    }
    EXPECT_EQ(running(), none) << "after the end";
}

// The sample player is not prepared here. The command still counts as handled, but neither the
// message path nor the ticked flag may light the button.
TEST_F(WaveformEditorWindow, WithoutADeviceThePlayButtonStaysOff)
{
    ASSERT_NE(panel(), nullptr);
    ASSERT_TRUE(host->getCommandManager()->invokeDirectly(CommandSamplePlayerPlayStop, false));
    vxtest::pumpPostedMessages();
    host->getCommandManager()->commandStatusChanged();
    vxtest::pumpPostedMessages();
    EXPECT_FALSE(player->isSamplePlaying());
    EXPECT_FALSE(panel()->getPlayButton().getToggleState());
    juce::ApplicationCommandInfo info(CommandSamplePlayerPlayStop);
    host->getActionManager()->getCommandInfo(CommandSamplePlayerPlayStop, info);
    EXPECT_EQ(info.flags & juce::ApplicationCommandInfo::isTicked, 0);
}

TEST_F(WaveformEditorWindow, AMouseDragOnTheOverlaySelectsInHost)
{
    ASSERT_NE(panel(), nullptr);
    // The wait for a selection further down would end at once if one were left over.
    host->clearSampleSelectedStatus();
    auto* window = host->getGuiController()->getMainWindow();
    window->toFront(true);
    // xdotool moves the real pointer, so the window must be on the screen before the overlay's
    // screen position means anything.
    vxtest::pumpUntil([window] { return window->isShowing() && window->getPeer() != nullptr; }, kGenerousMs);
    auto& overlay = panel()->getWaveGraph().getOverlay();
    vxtest::pumpUntil([&overlay] { return overlay.isShowing(); }, kGenerousMs);
    const auto area = overlay.getScreenBounds();
    const int y = area.getY() + area.getHeight() / 2;
    // The button goes down at x 100 and comes up at 220, with a stop at 160 so that the overlay
    // sees more than one move. --sync waits until the pointer has really moved before the next
    // action.
    ASSERT_TRUE(vxtest::runXdotool({"mousemove", "--sync", juce::String(area.getX() + 100), juce::String(y),
                                    "mousedown", "1", "mousemove", "--sync", juce::String(area.getX() + 160),
                                    juce::String(y), "mousemove", "--sync", juce::String(area.getX() + 220),
                                    juce::String(y), "mouseup", "1"}));
    // The mouse events arrive through the window system some time after xdotool has returned, so
    // the queue is run until the Host reports a selection.
    ASSERT_TRUE(
        vxtest::pumpUntil([this] { return host->getSampleSelectedStatus().isSelected(); }, kGenerousMs));
    const auto selection = host->getSampleSelectedStatus();
    const auto view = host->getWaveGraphViewInfo();
    EXPECT_EQ(selection.getStart(), view.toSampleIndexFromPosition(100));
    // The end may differ by one column's worth of frames, while the start must match exactly.
    EXPECT_NEAR(selection.getEnd(), view.toSampleIndexFromPosition(220), view.getScale());
    vxtest::pumpPostedMessages();
    // The overlay and the Host must agree once the posted messages are delivered.
    EXPECT_FALSE(overlay.getSelectedStatus() != selection);
}

TEST_F(WaveformEditorWindow, TheRangeCaptionsStandApartOnATenFrameAndAFullSample)
{
    ASSERT_NE(panel(), nullptr);
    // Ten frames are the tight case, with the start and end at 0 and 9, while sample 0 spans 48000
    // frames.
    fillSample(1, 10);
    for (const auto& [number, name] : {std::pair{1, "range_bar_ten_frames"}, {0, "range_bar_full_sample"}})
    {
        SCOPED_TRACE(name);
        host->changeCurrentSample(number);
        vxtest::pumpPostedMessages();
        auto& bar = panel()->getWaveGraph().getRangeBar();
        // Makes sure the bar has switched to the new sample before its captions are measured.
        ASSERT_EQ(bar.getNumSamples(), sampleAt(number).getNumPublicSamples());
        const auto places = bar.getCaptionPlaces();
        // An empty range would meet the spacing check without any caption being there.
        ASSERT_FALSE(places.start.isEmpty());
        ASSERT_FALSE(places.end.isEmpty());
        EXPECT_LE(places.start.getEnd() + WaveRangeComponent::kTextGap, places.end.getStart());
        const auto image = vxtest::renderComponent(*panel());
        vxtest::saveSnapshot(image, name);
        // Both words carry ink in their own columns of the bar.
        const auto barArea = panel()->getLocalArea(&bar, bar.getLocalBounds());
        // The gap between the two captions shows the bar's own background.
        const auto background =
            image.getPixelAt(barArea.getX() + places.start.getEnd() + 2, barArea.getCentreY());
        for (const auto& range : {places.start, places.end})
            EXPECT_GT(vxtest::countInk(image,
                                       {barArea.getX() + range.getStart(), barArea.getY(), range.getLength(),
                                        barArea.getHeight()},
                                       background, 16),
                      10);
    }
}

TEST_F(WaveformEditorWindow, AMarkerDragIsOneUndoStep)
{
    ASSERT_NE(panel(), nullptr);
    // At 100 frames per column, column 0 is the start marker at frame 0 and column 80 is frame
    // 8000.
    host->setWaveGraphViewInfo(vxtest::makeView(0, 100));
    vxtest::pumpPostedMessages();
    auto& bar = panel()->getWaveGraph().getRangeBar();
    bar.pressAt(0, true);
    for (const int x : {20, 40, 60, 80})
    {
        bar.dragTo(x);
        // Called by hand so that each of the four moves is applied as its own edit. Left to the
        // message loop, pending updates can merge into one, and the test would no longer show that
        // several edits join.
        bar.handleAsyncUpdate();
        vxtest::pumpPostedMessages();
    }
    bar.releaseAt();
    EXPECT_EQ(sampleAt(0).getParameter(SampleData::kStartPoint), 8000);
    EXPECT_EQ(undo->getUndoDescriptions(), juce::StringArray("EditSampleParameter"));
    // A single undo must go back to 0, the value before the press, and not to 6000 from the move
    // before last.
    ASSERT_TRUE(undo->undo());
    EXPECT_EQ(sampleAt(0).getParameter(SampleData::kStartPoint), 0);
}
} // namespace
