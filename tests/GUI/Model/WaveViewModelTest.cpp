/*
 * Checks the value types behind a wave display and the listener list of its base class. A view is
 * a start sample and a scale in samples per pixel, from which positions and widths are converted
 * both ways; a selection is an ordered range with a flag for each of two channels. Graph and
 * Recorder stand at the two ends of the listener calls, one sending and the other counting.
 */
#include <climits>
#include <gtest/gtest.h>

#include "common/GUI/Model/WaveGraphBase.h"
#include "common/GUI/Model/WaveSelectedStatus.h"

namespace
{
WaveGraphViewInfo view(int start, int scale)
{
    WaveGraphViewInfo info;
    info.setStartSample(start);
    info.setScale(scale);
    return info;
}

struct Recorder : WaveGraphListener
{
    int selections = 0;
    int positions = 0;
    void onWaveSelectedStatusChanged(const WaveSelectedStatus&) override { ++selections; }
    void onWaveCurrentPositionChanged(int) override { ++positions; }
};

// Opens callListeners to the tests, so that they can send each message at will.
struct Graph : WaveGraphBase
{
    void sendSelection()
    {
        callListeners([](WaveGraphListener& l) { l.onWaveSelectedStatusChanged({}); });
    }
    void sendPosition()
    {
        callListeners([](WaveGraphListener& l) { l.onWaveCurrentPositionChanged(5); });
    }
};
} // namespace

TEST(WaveGraphViewInfo, ConvertsBetweenPixelsAndSamples)
{
    struct Case
    {
        int start, scale, index, position;
    };
    // The position is (index - start) / scale, rounded towards zero: (99 - 100) / 4 gives 0, (107
    // - 100) / 4 gives 1 and (0 + 50) / 10 gives 5.
    const Case cases[] = {
        {100, 4, 99, 0},    // less than a column left of the view start: column 0
        {100, 1, 99, -1},   // at scale 1 it is the column before
        {100, 4, 107, 1},   //
        {0, 128, 1280, 10}, //
        {-50, 10, 0, 5},    // a view start before the sample
    };
    for (const auto& c : cases)
        EXPECT_EQ(view(c.start, c.scale).toPositionFromSampleIndex(c.index), c.position)
            << c.start << "/" << c.scale;

    const auto info = view(100, 4);
    // 100 + 3 * 4 = 112. Widths leave the start out and also round towards zero, so 10 / 4 gives 2
    // and -10 / 4 gives -2, not -3.
    EXPECT_EQ(info.toSampleIndexFromPosition(3), 112);
    EXPECT_EQ(info.convertWidthFromNumSamples(10), 2);
    EXPECT_EQ(info.convertWidthFromNumSamples(-10), -2);
    EXPECT_EQ(info.convertNumSamplesFromWidth(7), 28);
}

TEST(WaveGraphViewInfo, ScaleStaysPositiveAndLargestZoomSaturates)
{
    WaveGraphViewInfo info;
    EXPECT_EQ(info.getScale(), 1);
    EXPECT_EQ(info.getStartSample(), 0);
    // Neither zero nor a negative scale is taken up; the scale is a divisor and has to stay at 1
    // or more.
    info.setScale(0);
    info.setScale(-5);
    EXPECT_EQ(info.getScale(), 1);

    // 1000 columns at 2^30 samples each is far beyond an int, so results stop at INT_MAX or
    // INT_MIN instead of wrapping round.
    const auto largest = view(0, 1 << 30);
    EXPECT_EQ(largest.toSampleIndexFromPosition(1000), INT_MAX);
    EXPECT_EQ(largest.toSampleIndexFromPosition(-1000), INT_MIN);
    EXPECT_EQ(largest.convertNumSamplesFromWidth(1000), INT_MAX);
    EXPECT_EQ(largest.toPositionFromSampleIndex(INT_MAX), 1);
    // The difference INT_MIN - INT_MAX does not fit an int either and has to be limited the same
    // way.
    EXPECT_EQ(view(INT_MAX, 1).toPositionFromSampleIndex(INT_MIN), INT_MIN);
    EXPECT_EQ(view(INT_MAX, 1).toSampleIndexFromPosition(1), INT_MAX);
}

TEST(WaveGraphViewInfo, ComparesBothFields)
{
    EXPECT_FALSE(view(5, 2) != view(5, 2));
    EXPECT_TRUE(view(5, 2) != view(6, 2));
    EXPECT_TRUE(view(5, 2) != view(5, 3));
    WaveGraphViewInfo copy;
    copy = view(5, 2);
    EXPECT_FALSE(copy != view(5, 2));
}

TEST(WaveSelectedStatus, OrdersItsEnds)
{
    // The ends are given in reverse and come out as 3 and 10. Both belong to the range, so its
    // length is 10 - 3 + 1 = 8. The third argument selects both channels.
    const WaveSelectedStatus status(10, 3, true);
    EXPECT_EQ(status.getStart(), 3);
    EXPECT_EQ(status.getEnd(), 10);
    EXPECT_EQ(status.getLength(), 8);
    EXPECT_TRUE(status.isSelected(0));
    EXPECT_TRUE(status.isSelected(1));

    struct Case
    {
        bool setStart;
        int value, start, end;
    };
    // All cases start from 3 to 10. A start moved past the end changes places with it: 12 gives 10
    // to 12, and an end of 1 gives 1 to 3. A negative start such as -4 is kept as it is.
    const Case cases[] = {
        {true, 12, 10, 12}, {true, 5, 5, 10}, {true, -4, -4, 10},
        {false, 1, 1, 3},   {false, 7, 3, 7}, {false, 3, 3, 3},
    };
    for (const auto& c : cases)
    {
        auto s = status;
        if (c.setStart)
            s.setStart(c.value);
        else
            s.setEnd(c.value);
        EXPECT_EQ(s.getStart(), c.start) << c.setStart << " " << c.value;
        EXPECT_EQ(s.getEnd(), c.end) << c.setStart << " " << c.value;
    }
}

TEST(WaveSelectedStatus, ChannelsAndComparison)
{
    const WaveSelectedStatus none;
    // Both ends of a new status are equal, and an inclusive range then has length 1. The length
    // alone therefore does not tell whether something is selected.
    EXPECT_EQ(none.getLength(), 1);
    EXPECT_FALSE(none.isSelected());

    WaveSelectedStatus left(0, 9, false);
    left.setSelected(0, true);
    EXPECT_TRUE(left.isSelected());
    EXPECT_FALSE(left.isSelected(1));
    WaveSelectedStatus right(0, 9, false);
    right.setSelected(1, true);
    EXPECT_TRUE(right.isSelected());

    auto both = left;
    EXPECT_FALSE(both != left);
    both.setSelected(1, true);
    EXPECT_TRUE(both != left);
    // Without a channel index, the flag goes to both channels.
    both.setSelected(false);
    EXPECT_FALSE(both.isSelected());
    EXPECT_TRUE(WaveSelectedStatus(0, 9, true) != WaveSelectedStatus(0, 8, true));
    EXPECT_TRUE(WaveSelectedStatus(0, 9, true) != WaveSelectedStatus(1, 9, true));
}

#ifdef NDEBUG
// Built only when NDEBUG is defined. Indices other than 0 and 1 then change neither channel and
// read as not selected.
TEST(WaveSelectedStatus, OtherChannelIndexIsIgnoredOutsideDebugBuilds)
{
    WaveSelectedStatus status(0, 9, true);
    status.setSelected(2, false);
    status.setSelected(-1, false);
    EXPECT_TRUE(status.isSelected(0));
    EXPECT_TRUE(status.isSelected(1));
    EXPECT_FALSE(status.isSelected(2));
    EXPECT_FALSE(status.isSelected(-1));
}
#endif

// A listener added twice is called twice: one message reaches a two times and b once. Each removal
// takes away a single entry, so a still hears the next message once, and the third removal finds
// nothing and returns false.
TEST(WaveGraphBase, ListenersInOrderWithDuplicates)
{
    Graph graph;
    Recorder a, b;
    graph.addListener(&a);
    graph.addListener(&b);
    graph.addListener(&a);
    graph.sendSelection();
    EXPECT_EQ(a.selections, 2);
    EXPECT_EQ(b.selections, 1);

    EXPECT_TRUE(graph.removeListener(&a));
    graph.sendPosition();
    EXPECT_EQ(a.positions, 1);
    EXPECT_EQ(b.positions, 1);
    EXPECT_TRUE(graph.removeListener(&a));
    EXPECT_FALSE(graph.removeListener(&a));

    graph.setViewInfo(view(20, 8));
    EXPECT_FALSE(graph.getViewInfo() != view(20, 8));
}
