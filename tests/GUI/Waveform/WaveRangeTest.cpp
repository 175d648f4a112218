/*
 * Checks the bar with the start and end markers: which marker a press takes, how a drag limits and
 * reports the range, and where the two captions go. Drags and scroll ticks only note what has
 * changed, and handleAsyncUpdate() sends it on as one report, so tests call it before they look.
 * The bar keeps its markers and view until its owner sets new ones. The limits and caption places
 * are static functions of plain numbers, which lets the tests try them without a component.
 */
#include <functional>

#include "common/GUI/Waveform/WaveRangeComponent.h"
#include "tests/GUI/Waveform/WaveformTestSupport.h"
#include "tests/support/ComponentSnapshot.h"

namespace
{
using vxtest::makeView;

struct RangeBar : testing::Test
{
    RangeBar()
    {
        bar.setSize(400, 15);
        bar.setViewInfo(makeView(0, 10));
        // At scale 10 the markers sit at columns 100 and 300.
        bar.setSampleInformations(1000, 3000, 10000, false);
        bar.addListener(&reports);
    }
    WaveRangeComponent bar;
    vxtest::WaveReports reports;
};

TEST_F(RangeBar, HitTests)
{
    // far apart: columns 100 and 300
    const int far[][2] = {{94, 0}, {95, 1}, {105, 1}, {106, 0}, {295, 2}, {305, 2}, {306, 0}};
    for (const auto& c : far)
        EXPECT_EQ(bar.isInMoveTargetArea(c[0]), c[1]) << "x " << c[0];
    // overlapping zones: the end wins
    bar.setSampleInformations(1000, 1070, 10000, false);
    EXPECT_EQ(bar.isInMoveTargetArea(103), 2);
    EXPECT_EQ(bar.isInMoveTargetArea(96), 1);
    // 3 pixels apart: the start from its left, the end from its column rightwards
    bar.setSampleInformations(1000, 1030, 10000, false);
    // With columns 100 and 103 the zones no longer overlap: the start has 95 to 99, the end 103 to
    // 108, and the columns between belong to neither. Both markers can therefore still be grabbed.
    const int close[][2] = {{94, 0},  {95, 1},  {98, 1},  {99, 1}, {100, 0},
                            {102, 0}, {103, 2}, {108, 2}, {109, 0}};
    for (const auto& c : close)
        EXPECT_EQ(bar.isInMoveTargetArea(c[0]), c[1]) << "close, x " << c[0];
}

TEST(RangeConstraints, Table)
{
    EXPECT_EQ(WaveRangeComponent::constrainStart(5000, 3000), 2999) << "start past the end";
    // Equal markers pass here. The graph makes the range playable when it stores it, by moving the
    // start one below the end.
    EXPECT_EQ(WaveRangeComponent::constrainStart(3000, 3000), 3000) << "start onto the end";
    EXPECT_EQ(WaveRangeComponent::constrainStart(1200, 3000), 1200);
    EXPECT_EQ(WaveRangeComponent::constrainStart(5, 0), 0) << "not below 0";
    EXPECT_EQ(WaveRangeComponent::constrainEnd(1000, 1000, 10000), 1001) << "end onto the start";
    EXPECT_EQ(WaveRangeComponent::constrainEnd(500, 1000, 10000), 1001) << "end before the start";
    // The end may be one past the last frame here; the graph limits it to the last frame when it
    // stores the range.
    EXPECT_EQ(WaveRangeComponent::constrainEnd(9999, 9999, 10000), 10000) << "may equal the count";
    // Here the limit by the count goes before the rule that the end lies above the start, as an
    // empty sample has no frame 1.
    EXPECT_EQ(WaveRangeComponent::constrainEnd(0, 0, 0), 0) << "empty sample";
    EXPECT_EQ(WaveRangeComponent::constrainEnd(4000, 1000, 10000), 4000);
}

TEST_F(RangeBar, DragsAreCoalescedIntoOneReport)
{
    bar.pressAt(300, true);
    EXPECT_EQ(bar.getDragTarget(), 2);
    bar.dragTo(310);
    bar.dragTo(320);
    bar.dragTo(330);
    bar.dragTo(420); // beyond the right border
    bar.scrollTick();
    EXPECT_TRUE(reports.ranges.empty()) << "nothing before the update is delivered";
    bar.handleAsyncUpdate();
    ASSERT_EQ(reports.ranges.size(), 1u);
    // Only the last drag counts: column 420 times 10.
    EXPECT_EQ(reports.ranges[0], std::make_pair(1000, 4200));
    ASSERT_EQ(reports.views.size(), 1u);
    // The pointer is 20 pixels past the border, so one tick scrolls by 20 * 10 = 200 samples.
    EXPECT_EQ(reports.views[0].getStartSample(), 200);
    // The first delivery has cleared what was pending, so a second one repeats nothing.
    bar.handleAsyncUpdate();
    EXPECT_EQ(reports.ranges.size(), 1u);
    EXPECT_EQ(reports.views.size(), 1u);
    bar.releaseAt();

    // the start marker stops before the end
    bar.pressAt(100, true);
    bar.dragTo(350);
    bar.handleAsyncUpdate();
    // The limit is still 3000, not the 4200 reported above, because nobody has handed the new
    // range back to the bar. Column 350 asks for 3500 and gets 2999.
    EXPECT_EQ(reports.ranges.back(), std::make_pair(2999, 3000));
    bar.releaseAt();

    // a press on neither marker drags nothing
    bar.pressAt(200, true);
    bar.dragTo(250);
    bar.handleAsyncUpdate();
    EXPECT_EQ(reports.ranges.size(), 2u);
}

TEST_F(RangeBar, ScrollStopsAtTheLastScreen)
{
    bar.setViewInfo(makeView(0, 100));
    bar.setSampleInformations(100, 200, 100000, false);
    // The markers are at columns 1 and 2. This close together, the end is taken from its own
    // column rightwards.
    bar.pressAt(2, true);
    ASSERT_EQ(bar.getDragTarget(), 2);
    bar.dragTo(410);
    int last = -1;
    for (int tick = 0; tick < 100; ++tick)
    {
        bar.scrollTick();
        // The tick only notes the new view; without this call no report would arrive and the
        // scroll would not advance.
        bar.handleAsyncUpdate();
        if (!reports.views.empty())
        {
            last = reports.views.back().getStartSample();
            bar.setViewInfo(reports.views.back());
            reports.views.clear();
        }
    }
    // The last start leaves 399 columns of samples in view, so the bar stops at 60100.
    EXPECT_EQ(last, 100000 - 399 * 100);
}

TEST_F(RangeBar, TheScrollTimerRunsOnlyWhileAMarkerDragScrolls)
{
    EXPECT_FALSE(bar.isTimerRunning()) << "idle";
    struct Step
    {
        const char* what;
        std::function<void()> act;
        bool running;
    };
    const Step steps[] = {
        {"press on no marker", [&] { bar.pressAt(200, true); }, false},
        {"drag of no marker past the border", [&] { bar.dragTo(450); }, false},
        {"release", [&] { bar.releaseAt(); }, false},
        {"press on the end marker", [&] { bar.pressAt(300, true); }, false},
        {"drag inside", [&] { bar.dragTo(350); }, false},
        {"drag past the right border", [&] { bar.dragTo(410); }, true},
        {"drag past the left border", [&] { bar.dragTo(-3); }, true},
        {"back inside", [&] { bar.dragTo(100); }, false},
        {"out again", [&] { bar.dragTo(420); }, true},
        {"release", [&] { bar.releaseAt(); }, false},
    };
    for (const auto& step : steps)
    {
        step.act();
        EXPECT_EQ(bar.isTimerRunning(), step.running) << step.what;
    }
}

TEST(RangeText, EndTextFlipsNearTheRightBorder)
{
    EXPECT_EQ(WaveRangeComponent::getEndTextX(300, 30, 400), 305);
    EXPECT_EQ(WaveRangeComponent::getEndTextX(390, 30, 400), 395);
    // In a bar 400 wide the text changes sides between marker columns 390 and 391. From there it
    // ends 5 pixels left of the marker: 391 - 5 - 30 = 356.
    EXPECT_EQ(WaveRangeComponent::getEndTextX(391, 30, 400), 356);
    EXPECT_EQ(WaveRangeComponent::getStartTextX(100, 40), 55);
    // On the left the text would begin at 30 - 5 - 40 = -15, so it goes 5 pixels to the right of
    // the marker.
    EXPECT_EQ(WaveRangeComponent::getStartTextX(30, 40), 35) << "no room on the left";
}

TEST_F(RangeBar, EmptySamplePaintsNothing)
{
    const auto painted = [](juce::Colour c) { return c.getAlpha() != 0; };
    // Shows that the bar does paint with a sample, so that the zero below means something.
    EXPECT_GT(vxtest::countPixels(vxtest::renderComponent(bar), bar.getLocalBounds(), painted), 30);
    bar.setNumSamples(0, false);
    EXPECT_EQ(vxtest::countPixels(vxtest::renderComponent(bar), bar.getLocalBounds(), painted), 0);
}
} // namespace

namespace
{
// Caption widths in pixels, given as numbers so that the checks don't depend on a font.
struct CaptionWidths
{
    int start;
    int end;
};

/** Checks the caption places for every pair of marker columns in a bar. */
void checkEveryMarkerPair(int width, CaptionWidths captions)
{
    using Bar = WaveRangeComponent;
    const int gap = Bar::kTextGap;
    // With captions of 34 and 24 the bar needs 58 pixels plus the gap. Only then may a test insist
    // on whole captions.
    const bool bothFit = captions.start + gap + captions.end <= width;
    for (int startX = 0; startX < width; ++startX)
        for (int endX = startX; endX < width; ++endX)
        {
            SCOPED_TRACE(testing::Message() << "width " << width << ", markers " << startX << "-" << endX
                                            << ", captions " << captions.start << "+" << captions.end);
            const auto places = Bar::placeCaptions(startX, endX, captions.start, captions.end, width);
            if (places.start.isEmpty() && places.end.isEmpty())
            {
                ASSERT_LE(width, gap) << "only a bar too narrow for a gap shows neither";
                continue;
            }
            // This holds for every pair that shows a caption, shortened or not, so it comes before
            // the cases are told apart.
            ASSERT_LE(places.start.getEnd() + gap, places.end.getStart()) << "apart, START first";
            const bool shortened =
                places.start.getLength() != captions.start || places.end.getLength() != captions.end;
            if (shortened)
            {
                ASSERT_FALSE(bothFit);
                ASSERT_GE(places.start.getStart(), 0);
                ASSERT_LE(places.end.getEnd(), width) << "shortened into the bar";
                continue;
            }
            if (!bothFit)
                continue;
            ASSERT_EQ(places.start.getLength(), captions.start) << "whole when both fit";
            ASSERT_EQ(places.end.getLength(), captions.end) << "whole when both fit";
            const int defaultStart = Bar::getStartTextX(startX, captions.start);
            const int defaultEnd = Bar::getEndTextX(endX, captions.end, width);
            // When the usual places leave a gap, they must be kept exactly. This is checked before
            // the borders, because the usual place of the end caption may run past the right edge.
            if (defaultStart + captions.start + gap <= defaultEnd)
            {
                ASSERT_EQ(places.start.getStart(), defaultStart) << "apart markers keep their places";
                ASSERT_EQ(places.end.getStart(), defaultEnd) << "apart markers keep their places";
                continue;
            }
            ASSERT_GE(places.start.getStart(), 0);
            ASSERT_LE(places.end.getEnd(), width);
            // Otherwise the two captions move as one block with a gap between them.
            const int blockWidth = captions.start + gap + captions.end;
            // The block fits beside the markers if there is room for it and one more gap right of
            // the end or left of the start. Without such room it may cover a marker, so nothing is
            // asserted.
            const bool roomBeside = endX + gap + blockWidth <= width || startX - gap - blockWidth >= 0;
            if (roomBeside)
                for (const int marker : {startX, endX})
                {
                    ASSERT_FALSE(places.start.contains(marker)) << "START covers a marker";
                    ASSERT_FALSE(places.end.contains(marker)) << "END covers a marker";
                }
        }
}
} // namespace

TEST(RangeText, CaptionsNeverOverlapForAnyMarkerPair)
{
    struct Case
    {
        int width;
        CaptionWidths captions;
    };
    // The widths run from plenty of room down to almost none. 64 and 63 are close to what 34 + 24
    // and a gap need; 100 holds 60 + 40 but no gap besides.
    const Case cases[] = {
        {400, {34, 24}}, {120, {34, 24}}, {64, {34, 24}}, {63, {34, 24}}, {30, {34, 24}},
        {560, {60, 40}}, {100, {60, 40}}, {12, {60, 40}}, {4, {34, 24}},
    };
    for (const auto& c : cases)
        checkEveryMarkerPair(c.width, c.captions);
}

TEST(RangeText, TheBarsCaptionsStayApartOnShortAndLongSamples)
{
    struct Case
    {
        int frames;
        int width;
    };
    const Case cases[] = {{1, 400},  {2, 400},  {10, 560},    {10, 400},    {10, 60},
                          {40, 560}, {100, 80}, {48000, 560}, {48000, 100}, {480000, 560}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.frames << " frames in " << c.width << " pixels");
        WaveRangeComponent bar;
        bar.setSize(c.width, 15);
        // The whole sample in view, as the editor shows a new sample.
        bar.setViewInfo(makeView(0, juce::jmax(1, (c.frames + c.width - 1) / c.width)));
        bar.setSampleInformations(0, c.frames - 1, c.frames, false);
        const auto places = bar.getCaptionPlaces();
        ASSERT_FALSE(places.start.isEmpty());
        ASSERT_FALSE(places.end.isEmpty());
        EXPECT_LE(places.start.getEnd() + WaveRangeComponent::kTextGap, places.end.getStart());
        EXPECT_GE(places.start.getStart(), 0);
        EXPECT_LE(places.end.getEnd(), c.width);
        // With at most 10 frames at one per column, the end marker is at column 9 or less. There
        // is no room to its left, so both captions have to go to its right.
        if (c.frames <= 10 && c.width >= 400)
        {
            EXPECT_GT(places.start.getStart(), bar.getViewInfo().toPositionFromSampleIndex(c.frames - 1))
                << "both captions past the end marker";
        }

        // The two words are painted apart: a clear column between them.
        const auto image = vxtest::renderComponent(bar);
        int clearColumns = 0;
        for (int x = places.start.getEnd(); x < places.end.getStart(); ++x)
            if (vxtest::countPixels(image, {x, 0, 1, 15}, [](juce::Colour p) { return p.getAlpha() > 0; }) ==
                0)
                ++clearColumns;
        EXPECT_GT(clearColumns, 0);
    }
}
