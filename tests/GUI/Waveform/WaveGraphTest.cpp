// The waveform graph on the running Host: zoom, marker edits as undo steps,
// following the play position, the scroll bar and the change-id check.

#include "common/AudioEngine/AudioEngine.h"
#include "common/AudioEngine/SamplePlayer.h"
#include "common/Core/ActionManager.h"
#include "common/Core/Utilities.h"
#include "common/GUI/Waveform/WaveGraphComponent.h"
#include "common/GUI/Waveform/WaveMonoGraphComponent.h"
#include "common/GUI/Waveform/WaveOperationComponent.h"
#include "common/GUI/Waveform/WaveStereoGraphComponent.h"
#include "tests/GUI/Waveform/WaveformEditorFixture.h"
#include "tests/GUI/Waveform/WaveformTestSupport.h"

namespace
{
// Runs the waveform graph against the fixture's Host, undo history and player, and checks what
// each action leaves behind in them. Data flows two ways. A test writes to Host and calls
// update(), or pumps the posted messages, so that the graph takes the values over; or it calls one
// of the graph's listener methods, as a child component would, and then looks in Host, the sample
// or the undo history. Time is simulated by calling timerCallback() directly, which keeps the
// joining of edits and the following of playback exact.
class WaveGraph : public vxtest::WaveformEditorFixture
{
protected:
    void SetUp() override
    {
        WaveformEditorFixture::SetUp();
        fillSample(0, 48000);
        // Empties the history after the fill, so that the tests can count undo steps from zero.
        undo->clearUndoHistory();
    }

    /** A graph 515 × 192 (drawing 513 wide: 512 columns of samples). */
    std::unique_ptr<WaveGraphComponent> makeGraph() const
    {
        auto graph = std::make_unique<WaveGraphComponent>();
        graph->setSize(515, 192);
        // Takes the sample and the view over from Host. A test that needs another view sets it in
        // Host before this call, or updates the graph again afterwards.
        graph->update();
        return graph;
    }

    void setHostView(int start, int scale) const
    {
        // Changes Host alone. A graph that already exists keeps its own view until its next
        // update().
        host->setWaveGraphViewInfo(vxtest::makeView(start, scale));
    }

    /** Timer ticks of 50 ms. */
    static void tick(WaveGraphComponent& graph, int ms)
    {
        // One callback per started interval: 300 ms make 6 calls and 600 ms make 12. No real time
        // passes, so the result doesn't depend on the speed of the machine.
        for (int t = 0; t < ms; t += WaveGraphComponent::kTimerIntervalMs)
            graph.timerCallback();
    }

    int startPoint() const { return sampleAt(0).getParameter(SampleData::kStartPoint); }
    int endPoint() const { return sampleAt(0).getParameter(SampleData::kEndPoint); }
};

TEST_F(WaveGraph, ZoomHoldsTheLeftEdgeWithinItsLimits)
{
    struct Case
    {
        int scale;
        bool zoomOut;
        int expected;
    };
    // The scale is the number of samples per column and moves by factors of two. Zooming in halves
    // it as an integer and stops at 1, so 3 gives 1. Zooming out doubles it and stops at 1 << 30,
    // because the next doubling would not fit an int.
    const Case cases[] = {
        {1, false, 1},
        {2, false, 1},
        {3, false, 1},
        {4, true, 8},
        {1 << 30, true, 1 << 30},
        {1 << 29, true, 1 << 30},
    };
    auto graph = makeGraph();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << (c.zoomOut ? " out" : " in"));
        setHostView(1000, c.scale);
        graph->update();
        graph->buttonClicked(c.zoomOut ? &graph->getZoomOutButton() : &graph->getZoomInButton());
        EXPECT_EQ(host->getWaveGraphViewInfo().getScale(), c.expected);
        EXPECT_EQ(host->getWaveGraphViewInfo().getStartSample(), 1000);
        EXPECT_EQ(graph->getViewInfo().getScale(), c.expected);
        EXPECT_EQ(preferences->m_waveGraphViewScale, c.expected);
        // The scroll bar counts columns, not samples: at scale 8 sample 1000 is column 125, and at
        // 1 << 30 it is column 0.
        EXPECT_EQ(graph->getScrollBar().getCurrentRangeStart(), static_cast<double>(1000 / c.expected));
    }
    // The names refer to the scale number: "ZoomPlus" raises it and so shows more of the sample.
    EXPECT_EQ(graph->getZoomOutButton().getName(), "ZoomPlus");
    EXPECT_EQ(graph->getZoomInButton().getName(), "ZoomMinus");
}

TEST_F(WaveGraph, MarkerReportsStoreAPlayableRange)
{
    const int n = 48000;
    struct Case
    {
        int start, end, storedStart, storedEnd;
    };
    // The stored end is limited to the last frame, n - 1, and the start must lie below the end. A
    // start at or past the end is pulled to one below it, so (200, 100) becomes (99, 100). With
    // (0, 0) there is no room below, so the end moves up to 1 instead.
    const Case cases[] = {
        {500, 500, 499, 500}, {0, 0, 0, 1}, {n - 1, n, n - 2, n - 1}, {200, 100, 99, 100}, {-5, 40, 0, 40},
    };
    auto graph = makeGraph();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "report " << c.start << ", " << c.end);
        graph->onWaveRangeChanged(c.start, c.end);
        EXPECT_EQ(startPoint(), c.storedStart);
        EXPECT_EQ(endPoint(), c.storedEnd);
    }
}

TEST_F(WaveGraph, MarkerReportsOnSamplesOfFewerThanTwoFramesRecordNothing)
{
    // A range needs two different frames, so a sample with 0 or 1 of them can't hold one. Such a
    // report must leave no undo step and must not start the countdown for joining edits.
    for (const int frames : {0, 1})
    {
        fillSample(0, frames);
        undo->clearUndoHistory();
        auto graph = makeGraph();
        graph->onWaveRangeChanged(0, 1);
        graph->onWaveRangeChanged(5, 3);
        EXPECT_FALSE(undo->canUndo()) << frames << " frames";
        EXPECT_EQ(graph->getTransactionCountdown(), 0);
    }
}

TEST_F(WaveGraph, QuickDragsOfOneSampleJoinOneNamedStep)
{
    auto graph = makeGraph();
    graph->onWaveRangeChanged(100, 1000);
    tick(*graph, 300);
    graph->onWaveRangeChanged(200, 2000);
    // The pauses add up to 900 ms, longer than the 650 ms in which an edit can join the last one.
    // The step still stays open, because the second drag restarted the countdown.
    tick(*graph, 600);
    graph->onWaveRangeChanged(300, 3000);
    EXPECT_EQ(undo->getUndoDescriptions(), juce::StringArray("EditSampleParameter"));
    // One undo goes back past all three drags to the range the sample had before the first.
    ASSERT_TRUE(undo->undo());
    EXPECT_EQ(startPoint(), 0);
    EXPECT_EQ(endPoint(), 47999);
}

TEST_F(WaveGraph, SlowDragsUndoneDragsAndDragsOnTwoSamplesMakeSeparateSteps)
{
    fillSample(1, 9000);
    auto graph = makeGraph();

    graph->onWaveRangeChanged(100, 1000);
    // 1000 ms is longer than the joining time, so the next drag opens a second step.
    tick(*graph, 1000);
    graph->onWaveRangeChanged(200, 2000);
    EXPECT_EQ(undo->getUndoDescriptions().size(), 2);

    ASSERT_TRUE(undo->undo());
    // No tick has passed since the last drag, but its step has been undone. Joining would alter a
    // step that is no longer applied, so this drag gets its own and replaces the undone one: the
    // count stays at two.
    graph->onWaveRangeChanged(300, 3000);
    EXPECT_EQ(undo->getUndoDescriptions(), juce::StringArray("EditSampleParameter", "EditSampleParameter"));

    ASSERT_TRUE(undo->undo());
    // Undo and redo leave the values as they were, yet they close the step for joining, so the
    // next drag becomes the third.
    ASSERT_TRUE(undo->redo());
    graph->onWaveRangeChanged(400, 4000);
    EXPECT_EQ(undo->getUndoDescriptions(),
              juce::StringArray("EditSampleParameter", "EditSampleParameter", "EditSampleParameter"));

    host->changeCurrentSample(1);
    graph->update();
    // Again no time has passed, but the edit is for another sample. If it joined, one undo would
    // change both samples; the checks below show that sample 0 keeps its 400.
    graph->onWaveRangeChanged(10, 20);
    EXPECT_EQ(undo->getUndoDescriptions().size(), 4);
    EXPECT_EQ(sampleAt(1).getParameter(SampleData::kStartPoint), 10);
    ASSERT_TRUE(undo->undo());
    EXPECT_EQ(sampleAt(1).getParameter(SampleData::kStartPoint), 0);
    EXPECT_EQ(startPoint(), 400);
}

TEST_F(WaveGraph, FollowCentresThePlayPositionWithinTheSample)
{
    struct Case
    {
        juce::int64 position, samples, visible, start;
    };
    // The start is the position less half the visible length, kept between 0 and samples -
    // visible: 24000 - 256 = 23744, while 47990 is held at 48000 - 512 = 47488. A sample shorter
    // than the view starts at 0. The last case needs 64 bits, as position plus half a view exceeds
    // the int range.
    const Case cases[] = {
        {10, 48000, 512, 0},
        {24000, 48000, 512, 23744},
        {47990, 48000, 512, 47488},
        {100, 300, 512, 0},
        {(1LL << 31) - 2, (1LL << 31) - 1, 512LL << 21, (1LL << 31) - 1 - (512LL << 21)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WaveGraphComponent::computeFollowStart(c.position, c.samples, c.visible), c.start)
            << c.position << " of " << c.samples;
}

TEST_F(WaveGraph, FollowMovesTheViewOnlyWithAutoScroll)
{
    setHostView(0, 8);
    auto graph = makeGraph();
    WaveGraphComponent::PlayerState state{true, 30000};
    // The source reads the local state by reference, so each later change to it is what the graph
    // sees at its next callback or update.
    graph->setPlayerStateSource([&state] { return state; });

    graph->timerCallback();
    // At scale 8 the 512 columns show 4096 samples, so the centred start is 30000 - 2048 = 27952.
    EXPECT_EQ(graph->getViewInfo().getStartSample(), 30000 - 512 * 8 / 2);
    EXPECT_EQ(host->getWaveGraphViewInfo().getStartSample(), 0) << "the follow view stays out of Host";
    EXPECT_EQ(graph->getOverlay().getCurrentPosition(), 30000);

    state.position = 47000;
    graph->timerCallback();
    // Centring would give 44952, which is past the last full screen, so the view stops at 43904.
    EXPECT_EQ(graph->getViewInfo().getStartSample(), 48000 - 512 * 8);

    // A message 1 during playback keeps following: no jump back.
    graph->update();
    EXPECT_EQ(graph->getViewInfo().getStartSample(), 48000 - 512 * 8);

    state.playing = false;
    graph->update();
    EXPECT_EQ(graph->getViewInfo().getStartSample(), 0) << "stopped: Host's view again";

    graph->setAutoScrollEnable(false);
    state = {true, 20000};
    graph->timerCallback();
    // Position 20000 lies far outside the 4096 samples in view. The overlay still receives it, but
    // the view stays put.
    EXPECT_EQ(graph->getViewInfo().getStartSample(), 0);
    EXPECT_EQ(graph->getOverlay().getCurrentPosition(), 20000);
}

TEST_F(WaveGraph, AnUnchangedBufferIsNotHandedToTheDrawingAgain)
{
    auto graph = makeGraph();
    const int handOvers = graph->getAudioBufferHandOvers();
    broadcastMessage(new ApplicationMessage(MessageDataChanged), nullptr);
    vxtest::pumpPostedMessages();
    graph->update();
    EXPECT_EQ(graph->getAudioBufferHandOvers(), handOvers);
    EXPECT_EQ(graph->getSampleCopy().getId(), sampleAt(0).getId());

    // modified() gives the sample a new id. The graph compares ids, not contents, so this alone
    // causes exactly one more hand-over.
    sampleAt(0).modified();
    graph->update();
    EXPECT_EQ(graph->getAudioBufferHandOvers(), handOvers + 1);
    EXPECT_EQ(graph->getSampleCopy().getId(), sampleAt(0).getId());
}

/** The graph shares the sample's frames. An edit of the sample on the
    running Host (an undo step, then message 1) copies the frames once, for
    the sample, and shows in the graph; its undo shows too and copies none. */
TEST_F(WaveGraph, ShowsAnEditOfTheFramesItShares)
{
    setHostView(0, WaveMonoGraphComponent::kCacheScale);
    auto graph = makeGraph();
    EXPECT_TRUE(graph->getSampleCopy().sharesFramesWith(sampleAt(0)));
    const auto* left = graph->getStereoGraph().getGraph(0);
    ASSERT_NE(left, nullptr);
    const auto before = left->getCache();
    ASSERT_GT(before.size(), 60u);
    const WaveMonoGraphComponent::MinMax silent{0, 1};
    // Makes sure that these columns aren't silent to begin with; otherwise the check after the
    // edit would prove nothing.
    ASSERT_FALSE(before[10] == silent);

    // The selection's end is inclusive, hence the - 1: it covers exactly columns 0 to 49 and
    // leaves column 60 for comparison.
    host->setSampleSelectedStatus(WaveSelectedStatus(0, 50 * WaveMonoGraphComponent::kCacheScale - 1, true));
    const auto copiedBefore = AudioBuffer::getCopiedAudioBytes();
    ASSERT_TRUE(host->getActionManager()->performSampleSilence());
    vxtest::pumpPostedMessages();
    // Two channels of 48001 floats are 384008 bytes, one copy of the buffer. A second copy made
    // for the graph would double this.
    EXPECT_EQ(AudioBuffer::getCopiedAudioBytes() - copiedBefore, 2u * 48001u * sizeof(float));
    const auto edited = left->getCache();
    ASSERT_EQ(edited.size(), before.size());
    for (size_t column = 0; column < 50; ++column)
        EXPECT_EQ(edited[column], silent) << column;
    EXPECT_EQ(edited[60], before[60]);
    EXPECT_TRUE(graph->getSampleCopy().sharesFramesWith(sampleAt(0)));

    const auto copiedByTheEdit = AudioBuffer::getCopiedAudioBytes();
    ASSERT_TRUE(undo->undo());
    vxtest::pumpPostedMessages();
    EXPECT_EQ(left->getCache(), before);
    EXPECT_EQ(AudioBuffer::getCopiedAudioBytes(), copiedByTheEdit);
}

TEST_F(WaveGraph, ProgramUpdatesOfTheScrollBarTellNoOne)
{
    struct Moves : juce::ScrollBar::Listener
    {
        void scrollBarMoved(juce::ScrollBar*, double) override { ++count; }
        int count = 0;
    } moves;
    setHostView(1234, 4);
    auto graph = makeGraph();
    graph->getScrollBar().addListener(&moves);
    setHostView(5678, 16);
    graph->update();
    graph->buttonClicked(&graph->getZoomOutButton());
    // Delivers a notification the bar may still hold back, so that a late one is counted too.
    graph->getScrollBar().handleUpdateNowIfNeeded();
    vxtest::pumpPostedMessages();
    EXPECT_EQ(moves.count, 0);
    // 5678 is not the first sample of a column. If the bar's move came back as a user's, Host
    // would get 177 * 32 = 5664 and the view would drift with each update.
    EXPECT_EQ(host->getWaveGraphViewInfo().getStartSample(), 5678);
    EXPECT_EQ(host->getWaveGraphViewInfo().getScale(), 32);
    graph->getScrollBar().removeListener(&moves);

    // A user's move stores the column's first sample in Host.
    graph->scrollBarMoved(&graph->getScrollBar(), 100.0);
    EXPECT_EQ(host->getWaveGraphViewInfo().getStartSample(), 3200);
    EXPECT_EQ(graph->getViewInfo().getStartSample(), 3200);
}

TEST_F(WaveGraph, TheTimerRunsOnlyWhileTheSamplePlaysOrAnEditMayJoin)
{
    auto graph = makeGraph();
    WaveGraphComponent::PlayerState state;
    graph->setPlayerStateSource([&state] { return state; });
    EXPECT_FALSE(graph->isTimerRunning()) << "idle";
    vxtest::pumpPostedMessages();
    EXPECT_FALSE(graph->isTimerRunning()) << "a refresh";

    graph->onWaveRangeChanged(100, 1000);
    EXPECT_TRUE(graph->isTimerRunning()) << "an edit";
    tick(*graph, 600);
    EXPECT_TRUE(graph->isTimerRunning()) << "the join has 50 ms left";
    // The 13th callback brings the total to 650 ms. With no join pending and nothing playing, the
    // callback stops the timer itself.
    tick(*graph, 50);
    EXPECT_FALSE(graph->isTimerRunning()) << "the join has run out";

    state = {true, 100};
    graph->handleMessage(ApplicationMessage(MessageSamplePlayerStarted));
    EXPECT_TRUE(graph->isTimerRunning()) << "a play";
    graph->timerCallback();
    EXPECT_TRUE(graph->isTimerRunning());
    // The end of a play needs no message: the next callback finds the player stopped and ends the
    // timer.
    state.playing = false;
    graph->timerCallback();
    EXPECT_FALSE(graph->isTimerRunning()) << "the play has ended";

    // A graph made while the sample plays follows it from the start.
    player->setSampleEditorShowingCheck([] { return true; });
    player->getAudioEngine()->getSamplePlayer()->prepareToStart(48000.0, 512);
    player->playSample();
    ASSERT_TRUE(player->isSamplePlaying());
    auto during = makeGraph();
    EXPECT_TRUE(during->isTimerRunning());
    player->stopSample();
    during->timerCallback();
    EXPECT_FALSE(during->isTimerRunning());
}

TEST_F(WaveGraph, ASelectionReportGoesToHostAndBackIntoTheOverlay)
{
    auto graph = makeGraph();
    graph->onWaveSelectedStatusChanged(WaveSelectedStatus(100, 900, true));
    EXPECT_EQ(host->getSampleSelectedStatus().getStart(), 100);
    // The overlay gets the selection from Host by way of a posted message, so it has to be pumped
    // before the check.
    vxtest::pumpPostedMessages();
    EXPECT_EQ(graph->getOverlay().getSelectedStatus().getEnd(), 900);
}
} // namespace
