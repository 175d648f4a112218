/*
 * Checks how the waveform graphs turn an audio buffer into pixels, by rendering them to images and
 * counting pixels per column. makeBuffer and view build the input, columnsWith and onlyCentreLine
 * read the image, and the expected numbers rest on one mapping: column x starts at frame start + x
 * * scale. A graph is given only the address of its buffer, so the tests declare the buffers
 * before the graphs. Scales on both sides of 256 are drawn, because from there on the graph has a
 * cache of columns.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "common/DataCenter/AudioBuffer.h"
#include "common/GUI/Waveform/WaveMonoGraphComponent.h"
#include "common/GUI/Waveform/WaveStereoGraphComponent.h"
#include "tests/support/ComponentSnapshot.h"

namespace
{
using MinMax = WaveMonoGraphComponent::MinMax;
// The stretch between the start and end points is found by this exact colour, so the dimmed part
// of the wave must differ from it.
const juce::Colour kBright(WaveMonoGraphComponent::kWaveColour);

/** A buffer of the given public frames (plus the guard frame) filled by f(channel, frame). */
AudioBuffer makeBuffer(int channels, int frames, const std::function<float(int, int)>& f)
{
    AudioBuffer buffer;
    // The loop below stops before the extra frame, so f is not called for it.
    buffer.setSize(channels, frames + 1, 48000.0);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.getWritePointer(c)[i] = f(c, i);
    buffer.modified();
    return buffer;
}

// The scale is the number of frames per pixel column: view(40, 4) puts frame 160 in column 30. A
// start below zero or past the last frame is valid input and is tested below.
WaveGraphViewInfo view(int start, int scale)
{
    WaveGraphViewInfo v;
    v.setScale(scale);
    v.setStartSample(start);
    return v;
}

/** Columns that have at least one pixel of the colour. */
std::vector<int> columnsWith(const juce::Image& image, juce::Colour colour)
{
    // Filled from left to right, so front() and back() are the outermost columns. A hole between
    // them shows only in the size, which is why a test checks all three.
    std::vector<int> out;
    for (int x = 0; x < image.getWidth(); ++x)
        if (vxtest::countColour(image, {x, 0, 1, image.getHeight()}, colour) > 0)
            out.push_back(x);
    return out;
}

/** Whether every column shows only the centre row (all else black). */
bool onlyCentreLine(const juce::Image& image)
{
    // A height of 40 gives centre row 20, and a height of 49 gives row 24 with 24 rows on either
    // side.
    const int half = image.getHeight() / 2;
    const int off = vxtest::countPixels(image, {0, 0, image.getWidth(), half},
                                        [](juce::Colour c) { return c.getARGB() != 0xFF000000; }) +
                    vxtest::countPixels(image, {0, half + 1, image.getWidth(), image.getHeight()},
                                        [](juce::Colour c) { return c.getARGB() != 0xFF000000; });
    const int centre = vxtest::countPixels(image, {0, half, image.getWidth(), 1},
                                           [](juce::Colour c) { return c.getARGB() != 0xFF000000; });
    return off == 0 && centre == image.getWidth();
}

TEST(WaveformColumns, SilenceAndFullScale)
{
    const float silent[4] = {0, 0, 0, 0};
    // Silence still gets a maximum of 1, so that a column is one pixel tall and the centre line
    // does not vanish.
    EXPECT_EQ(WaveMonoGraphComponent::computeColumn(silent, 4, 24.0f), (MinMax{0, 1}));
    const float full[3] = {1.0f, -1.0f, 0.5f};
    EXPECT_EQ(WaveMonoGraphComponent::computeColumn(full, 3, 24.0f), (MinMax{-24, 24}));
    const float positive[2] = {0.5f, 0.25f};
    // 0.5 * 24 = 12 for the maximum. The minimum stays 0 although no sample is below 0.25, so the
    // column reaches the centre line.
    EXPECT_EQ(WaveMonoGraphComponent::computeColumn(positive, 2, 24.0f), (MinMax{0, 12})) << "includes zero";
    // With a count of zero the result is the same as for silence.
    EXPECT_EQ(WaveMonoGraphComponent::computeColumn(silent, 0, 24.0f), (MinMax{0, 1}));
}

TEST(WaveformCache, ExistsFromScale256)
{
    const int n = 100000;
    // One period is about 628 frames, so a column of 256 frames covers less than half a wave and
    // the columns differ from each other.
    const auto buffer = makeBuffer(1, n, [](int, int i) { return std::sin(static_cast<float>(i) * 0.01f); });
    WaveMonoGraphComponent graph;
    graph.setSize(513, 49);
    graph.setViewInfo(view(0, 1));
    graph.setAudioBuffer(&buffer, 0, false);
    // The largest scale that still has no cache.
    graph.setViewInfo(view(0, 255));
    EXPECT_TRUE(graph.getCache().empty());
    graph.setViewInfo(view(0, 256));
    // Rounded up, so the last partial column counts: 99999 / 256 + 1 = 391, where 390 full columns
    // cover only 99840 frames.
    EXPECT_EQ(graph.getCache().size(), static_cast<size_t>((n - 1) / 256 + 1));

    // a resize rebuilds it for the new height
    const auto before = graph.getCache();
    graph.setSize(513, 97);
    ASSERT_EQ(graph.getCache().size(), before.size());
    EXPECT_TRUE(graph.needsRedraw());
    // half height 24, then 48: the pixel offsets double
    EXPECT_GT(before[100].maximum, 10);
    // Column 100 starts at frame 25600 and peaks near 0.807, which gives 19 at half height 24 and
    // 38 at 48. The tolerance of 1 allows for the fraction lost when an offset becomes a whole
    // pixel.
    EXPECT_NEAR(graph.getCache()[100].maximum, 2 * before[100].maximum, 1);
    EXPECT_NEAR(graph.getCache()[100].minimum, 2 * before[100].minimum, 1);

    // no buffer, no cache
    graph.clearAudioBuffer(false);
    EXPECT_TRUE(graph.getCache().empty());
}

/** Draws the graph both ways, by the cache and directly, with the same points. */
class WaveformPixels : public testing::TestWithParam<int>
{
};

// Start and end points are set in frames but must light whole columns, and the result must not
// depend on whether the cache is in use.
TEST_P(WaveformPixels, BrightOnlyBetweenThePoints)
{
    const int scale = GetParam();
    const int n = 200 * scale;
    // The level changes every 7 frames, so even at scale 4 the column measured below holds both
    // levels: it covers frames 160 to 163, and the change from 0.8 to -0.6 falls at 161.
    const auto buffer = makeBuffer(1, n, [](int, int i) { return (i / 7) % 2 == 0 ? 0.8f : -0.6f; });
    WaveMonoGraphComponent graph;
    graph.setSize(120, 40);
    graph.setViewInfo(view(10 * scale, scale));
    graph.setAudioBuffer(&buffer, 0, false);
    // Half a column past the boundary: the column that contains the start point is bright as a
    // whole.
    graph.setStartSample(30 * scale + scale / 2, false); // column 20
    graph.setEndSample(70 * scale, false);               // column 60, exclusive
    const auto image = vxtest::renderComponent(graph);
    const auto bright = columnsWith(image, kBright);
    ASSERT_FALSE(bright.empty());
    EXPECT_EQ(bright.front(), 20);
    EXPECT_EQ(bright.back(), 59);
    EXPECT_EQ(bright.size(), 40u);

    // a full-scale column fills the height from 0 to 2 × half
    const int half = 20;
    // Counts whatever is not black, so the height does not depend on the bright colour. 0.8 gives
    // 16 rows and 0.6 gives 12, together 28.
    const auto columnPixels =
        vxtest::countPixels(image, {30, 0, 1, 40}, [](juce::Colour c) { return c.getARGB() != 0xFF000000; });
    EXPECT_EQ(columnPixels, static_cast<int>(0.8f * half) + static_cast<int>(0.6f * half));

    graph.setEndSample(30 * scale + scale / 2, false);
    EXPECT_TRUE(columnsWith(vxtest::renderComponent(graph), kBright).empty()) << "start = end dims all";

    graph.setViewInfo(view(n + scale, scale));
    EXPECT_TRUE(onlyCentreLine(vxtest::renderComponent(graph))) << "view past the end";
}

// 4 and 255 draw from the samples, 256 and 1000 through the cache.
INSTANTIATE_TEST_SUITE_P(CacheAndDirect, WaveformPixels, testing::Values(4, 255, 256, 1000));

TEST(WaveformDirect, NegativeStartReadsNothingBeforeTheBuffer)
{
    // Under AddressSanitizer a read before the buffer would end the test.
    const auto buffer = makeBuffer(1, 1000, [](int, int) { return 0.9f; });
    WaveMonoGraphComponent graph;
    graph.setSize(100, 40);
    // 500 frames before the sample at 10 per column leave 50 columns empty, and column 50 starts
    // at frame 0.
    graph.setViewInfo(view(-500, 10));
    graph.setAudioBuffer(&buffer, 0, false);
    const auto image = vxtest::renderComponent(graph);
    for (int x = 0; x < 50; ++x)
        EXPECT_EQ(vxtest::countPixels(image, {x, 0, 1, 40},
                                      [](juce::Colour c) { return c.getARGB() != 0xFF000000; }),
                  1)
            << "column " << x << " is before the sample: centre line only";
    // 0.9 * 20 = 18 rows, all on one side of the centre because no sample is negative.
    EXPECT_EQ(
        vxtest::countPixels(image, {50, 0, 1, 40}, [](juce::Colour c) { return c.getARGB() != 0xFF000000; }),
        18);

    graph.setViewInfo(view(-5, 10)); // a column that straddles the start
    const auto straddle = vxtest::renderComponent(graph);
    // Column 0 covers frames -5 to 4. The five that exist are enough to draw it at full height.
    EXPECT_EQ(vxtest::countPixels(straddle, {0, 0, 1, 40},
                                  [](juce::Colour c) { return c.getARGB() != 0xFF000000; }),
              18);
}

TEST(WaveformDirect, RepaintWithoutChangeOnlyCopies)
{
    const auto buffer = makeBuffer(1, 5000, [](int, int i) { return static_cast<float>(i % 100) / 100.0f; });
    WaveMonoGraphComponent graph;
    graph.setSize(100, 40);
    graph.setViewInfo(view(0, 20));
    graph.setAudioBuffer(&buffer, 0, false);
    EXPECT_TRUE(graph.needsRedraw());
    const auto first = vxtest::renderComponent(graph);
    // Rendering clears the flag. The second image must then match the first, and moving a point
    // sets the flag again because it changes which columns are bright.
    EXPECT_FALSE(graph.needsRedraw());
    EXPECT_EQ(vxtest::countDifferences(first, vxtest::renderComponent(graph)), 0);
    graph.setStartSample(100, false);
    EXPECT_TRUE(graph.needsRedraw());
}

TEST(WaveformStereo, GraphsFollowTheChannels)
{
    const auto stereo = makeBuffer(2, 3000, [](int c, int) { return c == 0 ? 0.5f : -0.5f; });
    const auto mono = makeBuffer(1, 3000, [](int, int) { return 0.5f; });
    WaveStereoGraphComponent graphs;
    graphs.setSize(200, 101);
    graphs.setViewInfo(view(0, 30));
    // The points are set while there are no graphs yet, so the container has to keep them: 300 /
    // 30 = column 10, and 2400 / 30 = column 80, which is exclusive.
    graphs.setStartSample(300, false);
    graphs.setEndSample(2400, false);

    graphs.setAudioBuffer(&stereo);
    ASSERT_NE(graphs.getGraph(0), nullptr);
    ASSERT_NE(graphs.getGraph(1), nullptr);
    // Two channels share the height of 101 in equal parts of 50, which leaves one row over. A
    // single graph takes all 101 rows.
    EXPECT_EQ(graphs.getGraph(0)->getBounds(), juce::Rectangle<int>(0, 0, 200, 50));
    EXPECT_EQ(graphs.getGraph(1)->getBounds(), juce::Rectangle<int>(0, 50, 200, 50));
    // new graphs take the stored points at once: bright from column 10 to 79
    const auto top = columnsWith(vxtest::renderComponent(*graphs.getGraph(1)), kBright);
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(top.front(), 10);
    EXPECT_EQ(top.back(), 79);

    // Going from two channels to one must remove the second child as well as the pointer to it.
    graphs.setAudioBuffer(&mono);
    EXPECT_EQ(graphs.getGraph(1), nullptr);
    EXPECT_EQ(graphs.getNumChildComponents(), 1);
    EXPECT_EQ(graphs.getGraph(0)->getBounds(), juce::Rectangle<int>(0, 0, 200, 101));

    graphs.setSize(300, 81);
    EXPECT_EQ(graphs.getGraph(0)->getBounds(), juce::Rectangle<int>(0, 0, 300, 81));
    graphs.clearAudioBuffer();
    EXPECT_EQ(graphs.getNumChildComponents(), 0);
}
} // namespace
