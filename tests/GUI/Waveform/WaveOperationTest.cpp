/*
 * Drives the overlay that turns mouse gestures on the waveform into selections, play positions and
 * view changes, without a Host. Tests call the press, drag, release and scroll steps directly with
 * pixel coordinates, and a recording listener collects the reports. The overlay doesn't apply a
 * scrolled view by itself, so a test that needs several steps hands each reported view back, as
 * the owner would. Channel results use 0 for both channels, 1 for the left and 2 for the right.
 */
#include <functional>

#include "common/GUI/Waveform/WaveOperationComponent.h"
#include "tests/GUI/Waveform/WaveformTestSupport.h"
#include "tests/support/ComponentSnapshot.h"

namespace
{
using vxtest::makeView;

struct Overlay : testing::Test
{
    Overlay()
    {
        overlay.setSize(400, 110);
        // At 10 samples per column, column x stands for sample 10 * x, and the 400 columns show
        // samples 0 to 3999.
        overlay.setViewInfo(makeView(0, 10));
        overlay.setSampleInformations(10000, 2, 0, 9999, false);
        overlay.addListener(&reports);
    }
    WaveOperationComponent overlay;
    vxtest::WaveReports reports;
};

TEST_F(Overlay, ChannelBands)
{
    // 110 high: the left band ends at 30, the right one starts at 80
    const int cases[][2] = {{0, 1}, {30, 1}, {31, 0}, {79, 0}, {80, 2}, {109, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(overlay.convertYToChannel(c[0]), c[1]) << "y " << c[0];
    // A mono sample has no bands, so every height gives 0.
    overlay.setNumChannels(1, false);
    for (const auto& c : cases)
        EXPECT_EQ(overlay.convertYToChannel(c[0]), 0) << "mono, y " << c[0];
}

TEST_F(Overlay, ExtendAreas)
{
    WaveSelectedStatus selection(1000, 2000, false); // columns 100 and 200
    selection.setSelected(0, true);
    overlay.setSelectedStatus(selection, false);
    struct Case
    {
        int x, y, expected;
    };
    // An edge can be grabbed up to 5 pixels to either side: 105 still hits the start at column
    // 100, and 106 misses. The height counts as well, since the pointer must be in a band that
    // holds a selected channel. The middle band at y 55 reaches both channels, so one selected
    // channel is enough there.
    const Case cases[] = {
        {95, 10, 1},  {105, 10, 1}, {106, 10, 0}, {195, 10, 2},  {205, 10, 2},
        {150, 10, 0}, {100, 55, 1}, {200, 55, 2}, {100, 100, 0}, // the right channel is not selected
    };
    for (const auto& c : cases)
        EXPECT_EQ(overlay.isInExtendArea(c.x, c.y), c.expected) << c.x << "," << c.y;

    // The edges are at columns 100 and 104, so their zones overlap from 99 to 105. Column 102 is
    // in both; 108 is only in the end's.
    overlay.setSelectedStatus(WaveSelectedStatus(1000, 1040, true), false); // both edges near
    EXPECT_EQ(overlay.isInExtendArea(102, 55), 1) << "the start wins";
    EXPECT_EQ(overlay.isInExtendArea(108, 55), 2);
    overlay.setSelectedStatus(WaveSelectedStatus(), false);
    EXPECT_EQ(overlay.isInExtendArea(0, 55), 0) << "no selection";
}

TEST_F(Overlay, DragSelectsAndChannelsFollowTheBand)
{
    overlay.moveTo(50, 10);
    overlay.pressAt(50, 10, true);
    overlay.dragTo(80, 10);
    // The press alone reports nothing; the first report comes with the drag.
    ASSERT_EQ(reports.selections.size(), 1u);
    auto s = reports.selections.back();
    EXPECT_EQ(s.getStart(), 500);
    EXPECT_EQ(s.getEnd(), 800);
    EXPECT_TRUE(s.isSelected(0));
    EXPECT_FALSE(s.isSelected(1));

    // The channels follow the band the pointer is in now, not the one where the press took place.
    overlay.dragTo(90, 100);
    s = reports.selections.back();
    EXPECT_FALSE(s.isSelected(0));
    EXPECT_TRUE(s.isSelected(1));
    overlay.dragTo(20, 55);
    s = reports.selections.back();
    // The anchor stays at the pressed sample 500. A drag to its left makes the anchor the end, so
    // the start never exceeds the end.
    EXPECT_EQ(s.getStart(), 200);
    EXPECT_EQ(s.getEnd(), 500);
    EXPECT_TRUE(s.isSelected(0) && s.isSelected(1));
    overlay.releaseAt();
    // A gesture that has dragged is no click, so its release sets no play position.
    EXPECT_TRUE(reports.positions.empty());
}

TEST_F(Overlay, EndEdgeDragPastTheStartSwapsRoles)
{
    overlay.setSelectedStatus(WaveSelectedStatus(1000, 2000, true), false);
    // Column 201 is one pixel off the end edge, so the press takes hold of that edge instead of
    // starting a new selection.
    ASSERT_TRUE(overlay.moveTo(201, 55));
    overlay.pressAt(201, 55, true);
    overlay.dragTo(250, 55);
    EXPECT_EQ(reports.selections.back().getStart(), 1000);
    EXPECT_EQ(reports.selections.back().getEnd(), 2500);
    overlay.dragTo(50, 55);
    EXPECT_EQ(reports.selections.back().getStart(), 500);
    EXPECT_EQ(reports.selections.back().getEnd(), 1000) << "the anchor stays at the old start";
    overlay.releaseAt();
}

TEST_F(Overlay, ClickClearsThenSetsThePosition)
{
    overlay.setSelectedStatus(WaveSelectedStatus(1000, 2000, true), false);
    overlay.moveTo(300, 55);
    overlay.pressAt(300, 55, true);
    overlay.releaseAt();
    // A click while a selection exists only clears it. Setting the play position takes a second
    // click.
    EXPECT_TRUE(reports.positions.empty());
    ASSERT_EQ(reports.selections.size(), 1u);
    EXPECT_FALSE(reports.selections.back().isSelected());

    // Hands the cleared selection back, as the owner would, so that the next click finds none.
    overlay.setSelectedStatus(reports.selections.back(), false);
    overlay.setNumSamples(2000, false); // the click lands right of the sample's end
    overlay.pressAt(300, 55, true);
    overlay.releaseAt();
    ASSERT_EQ(reports.positions.size(), 1u);
    // The position is column 300 times 10, reported without being limited to the 2000 samples.
    EXPECT_EQ(reports.positions.back(), 3000);
    EXPECT_EQ(reports.selections.size(), 2u);

    overlay.pressAt(300, 55, false); // other buttons are ignored
    overlay.releaseAt();
    EXPECT_EQ(reports.positions.size(), 1u);
}

TEST_F(Overlay, DragPastTheRightBorderScrolls)
{
    overlay.setViewInfo(makeView(0, 100));
    overlay.setNumSamples(100000, false);
    overlay.pressAt(390, 55, true);
    overlay.dragTo(420, 55); // 20 pixels beyond the border
    std::vector<int> starts;
    // A step is the distance past the border times the scale: 20 * 100 = 2000 samples. Thirty
    // steps reach the last full screen at 60000; further ticks must not go beyond it.
    for (int tick = 0; tick < 60; ++tick)
    {
        overlay.scrollTick();
        if (!reports.views.empty())
        {
            starts.push_back(reports.views.back().getStartSample());
            overlay.setViewInfo(reports.views.back());
            reports.views.clear();
        }
    }
    ASSERT_GE(starts.size(), 2u);
    EXPECT_EQ(starts[0], 2000);
    EXPECT_EQ(starts[1], 4000);
    EXPECT_EQ(starts.back(), 100000 - 400 * 100);
    overlay.dragTo(-7, 55);
    overlay.scrollTick();
    ASSERT_FALSE(reports.views.empty());
    // 7 pixels past the left border scroll back by 7 * 100 samples.
    EXPECT_EQ(reports.views.back().getStartSample(), 60000 - 700);
}

TEST_F(Overlay, TheScrollTimerRunsOnlyWhileADragScrolls)
{
    EXPECT_FALSE(overlay.isTimerRunning()) << "idle";
    struct Step
    {
        const char* what;
        std::function<void()> act;
        bool running;
    };
    const Step steps[] = {
        {"press", [&] { overlay.pressAt(390, 55, true); }, false},
        {"drag inside", [&] { overlay.dragTo(300, 55); }, false},
        {"drag past the right border", [&] { overlay.dragTo(420, 55); }, true},
        {"drag past the left border", [&] { overlay.dragTo(-7, 55); }, true},
        {"back inside", [&] { overlay.dragTo(200, 55); }, false},
        {"out again", [&] { overlay.dragTo(450, 55); }, true},
        {"release", [&] { overlay.releaseAt(); }, false},
    };
    for (const auto& step : steps)
    {
        step.act();
        EXPECT_EQ(overlay.isTimerRunning(), step.running) << step.what;
    }
}

TEST_F(Overlay, EmptySampleReportsNothing)
{
    overlay.setNumSamples(0, false);
    overlay.pressAt(50, 55, true);
    overlay.dragTo(80, 55);
    overlay.releaseAt();
    EXPECT_TRUE(reports.selections.empty());
    EXPECT_TRUE(reports.positions.empty());
}

TEST_F(Overlay, PaintsTheSelectedChannelAndThePosition)
{
    WaveSelectedStatus selection(1000, 2000, false);
    selection.setSelected(1, true);
    overlay.setSelectedStatus(selection, false);
    overlay.setCurrentPosition(3000, false);
    const auto image = vxtest::renderComponent(overlay);
    const auto painted = [](juce::Colour c) { return c.getAlpha() != 0; };
    // The selection lies in the lower half only, so the upper 55 rows hold just the position line,
    // one pixel wide.
    EXPECT_EQ(vxtest::countPixels(image, {0, 0, 400, 55}, painted), 55) << "only the position line above";
    // Columns 100 to 200 are both included, which makes 101.
    EXPECT_EQ(vxtest::countPixels(image, {100, 55, 101, 55}, painted), 101 * 55);
    EXPECT_EQ(vxtest::countPixels(image, {300, 0, 1, 110}, painted), 110);

    overlay.setNumChannels(1, false);
    const auto mono = vxtest::renderComponent(overlay);
    EXPECT_EQ(vxtest::countPixels(mono, {150, 0, 1, 110}, painted), 0)
        << "the right flag alone shows nothing in mono";
    overlay.setSelectedStatus(WaveSelectedStatus(1000, 2000, true), false);
    EXPECT_EQ(vxtest::countPixels(vxtest::renderComponent(overlay), {150, 0, 1, 110}, painted), 110)
        << "a mono selection covers the full height";
}
} // namespace
