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
    const int close[][2] = {{94, 0},  {95, 1},  {98, 1},  {99, 1}, {100, 0},
                            {102, 0}, {103, 2}, {108, 2}, {109, 0}};
    for (const auto& c : close)
        EXPECT_EQ(bar.isInMoveTargetArea(c[0]), c[1]) << "close, x " << c[0];
}

TEST(RangeConstraints, Table)
{
    EXPECT_EQ(WaveRangeComponent::constrainStart(5000, 3000), 2999) << "start past the end";
    EXPECT_EQ(WaveRangeComponent::constrainStart(3000, 3000), 3000) << "start onto the end";
    EXPECT_EQ(WaveRangeComponent::constrainStart(1200, 3000), 1200);
    EXPECT_EQ(WaveRangeComponent::constrainStart(5, 0), 0) << "not below 0";
    EXPECT_EQ(WaveRangeComponent::constrainEnd(1000, 1000, 10000), 1001) << "end onto the start";
    EXPECT_EQ(WaveRangeComponent::constrainEnd(500, 1000, 10000), 1001) << "end before the start";
    EXPECT_EQ(WaveRangeComponent::constrainEnd(9999, 9999, 10000), 10000) << "may equal the count";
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
    EXPECT_EQ(reports.ranges[0], std::make_pair(1000, 4200));
    ASSERT_EQ(reports.views.size(), 1u);
    EXPECT_EQ(reports.views[0].getStartSample(), 200);
    bar.handleAsyncUpdate();
    EXPECT_EQ(reports.ranges.size(), 1u);
    EXPECT_EQ(reports.views.size(), 1u);
    bar.releaseAt();

    // the start marker stops before the end
    bar.pressAt(100, true);
    bar.dragTo(350);
    bar.handleAsyncUpdate();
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
    bar.pressAt(2, true);
    ASSERT_EQ(bar.getDragTarget(), 2);
    bar.dragTo(410);
    int last = -1;
    for (int tick = 0; tick < 100; ++tick)
    {
        bar.scrollTick();
        bar.handleAsyncUpdate();
        if (!reports.views.empty())
        {
            last = reports.views.back().getStartSample();
            bar.setViewInfo(reports.views.back());
            reports.views.clear();
        }
    }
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
    EXPECT_EQ(WaveRangeComponent::getEndTextX(391, 30, 400), 356);
    EXPECT_EQ(WaveRangeComponent::getStartTextX(100, 40), 55);
    EXPECT_EQ(WaveRangeComponent::getStartTextX(30, 40), 35) << "no room on the left";
}

TEST_F(RangeBar, EmptySamplePaintsNothing)
{
    const auto painted = [](juce::Colour c) { return c.getAlpha() != 0; };
    EXPECT_GT(vxtest::countPixels(vxtest::renderComponent(bar), bar.getLocalBounds(), painted), 30);
    bar.setNumSamples(0, false);
    EXPECT_EQ(vxtest::countPixels(vxtest::renderComponent(bar), bar.getLocalBounds(), painted), 0);
}
} // namespace
