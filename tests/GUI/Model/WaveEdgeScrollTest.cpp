/*
 * Checks the scrolling of a wave view while the pointer is dragged past its left or right border.
 * dragTo turns the pointer's position into a distance in columns, and scrolledView applies that
 * distance once to a view, limited to the sample.
 */
#include <gtest/gtest.h>

#include "common/GUI/Model/WaveEdgeScroll.h"

TEST(WaveEdgeScroll, DragBeyondABorderScrollsByTheDistance)
{
    struct Case
    {
        int x, width, left, right;
    };
    // Left of 0 the distance is -x, so -7 gives 7; right of the strip it is x - width, so 420 -
    // 400 gives 20. Both borders themselves, 0 and 400, do not scroll.
    const Case cases[] = {
        {-7, 400, 7, 0}, {0, 400, 0, 0}, {200, 400, 0, 0}, {400, 400, 0, 0}, {420, 400, 0, 20},
    };
    for (const auto& c : cases)
    {
        WaveEdgeScroll scroll;
        scroll.dragTo(c.x, c.width);
        EXPECT_EQ(scroll.getLeft(), c.left) << c.x;
        EXPECT_EQ(scroll.getRight(), c.right) << c.x;
        EXPECT_EQ(scroll.isScrolling(), c.left != 0 || c.right != 0) << c.x;
        scroll.stop();
        EXPECT_FALSE(scroll.isScrolling()) << c.x;
    }
}

TEST(WaveEdgeScroll, OneTickMovesTheViewWithinTheSample)
{
    struct Case
    {
        const char* what;
        int x, start, numSamples, lastColumns, expected; // -1: no new view
    };
    // At 100 samples per column, 7 columns left of 60000 is 59300. The furthest start to the right
    // is numSamples - lastColumns * 100: 60000 for 400 columns and 60100 for 399, where 59000 +
    // 2000 is cut back.
    const Case cases[] = {
        {"left by 7 columns", -7, 60000, 100000, 400, 59300},
        {"left stops at sample 0", -7, 300, 100000, 400, 0},
        {"left at sample 0", -7, 0, 100000, 400, -1},
        {"right by 20 columns", 420, 0, 100000, 400, 2000},
        {"right stops at the last screen", 420, 58000, 100000, 400, 60000},
        {"right at the last screen", 420, 60000, 100000, 400, -1},
        {"the last screen counts the columns given", 420, 59000, 100000, 399, 60100},
        {"a sample shorter than the strip", 420, 0, 1000, 400, -1},
        {"inside the strip", 200, 5000, 100000, 400, -1},
    };
    for (const auto& c : cases)
    {
        WaveGraphViewInfo view;
        view.setStartSample(c.start);
        view.setScale(100);
        WaveEdgeScroll scroll;
        scroll.dragTo(c.x, 400);
        const auto scrolled = scroll.scrolledView(view, c.numSamples, c.lastColumns);
        // When the view would not move, the result is empty, not an unchanged view.
        if (c.expected < 0)
        {
            EXPECT_FALSE(scrolled.has_value()) << c.what;
            continue;
        }
        ASSERT_TRUE(scrolled.has_value()) << c.what;
        EXPECT_EQ(scrolled->getStartSample(), c.expected) << c.what;
        EXPECT_EQ(scrolled->getScale(), 100) << c.what;
    }
}
