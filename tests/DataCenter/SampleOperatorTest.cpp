/*
 * Runs the sample edits on small generated samples and compares audio, loop of start and end
 * points, rate, frame count and id with values worked out by hand. Each case builds a fresh sample
 * through makeSample, applies one edit through a function pointer or a direct call, then reads
 * whole channels back with channelOf, guard frame included. The edits change the sample in place,
 * so ids and snapshots have to be taken before the call. Selections count both ends in, so 2..4 is
 * three frames.
 */
#include <gtest/gtest.h>

#include "common/DataCenter/SampleOperator.h"
#include "common/GUI/Model/WaveSelectedStatus.h"
#include "tests/DataCenter/SampleTestSupport.h"

using namespace sampletest;

namespace
{
using Edit = void (*)(SampleData*, WaveSelectedStatus*);

/** Stereo, 48000 Hz: channel 0 holds frame + 1, channel 1 holds -(frame + 1),
    both in hundredths. */
SampleData numbered(int publicFrames)
{
    // Opposite signs keep the channels apart: frame 4 holds 0.05 on the left and -0.05 on the
    // right, so an edit that mixes them up shows.
    return makeSample(2, publicFrames, 48000,
                      [](int channel, int i)
                      { return (channel == 0 ? 1.0f : -1.0f) * 0.01f * static_cast<float>(i + 1); });
}

// Uses the same float product as numbered(), so moved frames can be compared for exact equality:
// the value 3 equals frame 2 of channel 0 bit for bit.
std::vector<float> hundredths(std::initializer_list<int> values)
{
    std::vector<float> out;
    for (int v : values)
        out.push_back(0.01f * static_cast<float>(v));
    return out;
}

// Both channels are selected unless a caller clears a flag; a selection with both flags off has a
// range but no channel to work on.
WaveSelectedStatus selection(int start, int end, bool left = true, bool right = true)
{
    WaveSelectedStatus s(start, end, false);
    s.setSelected(0, left);
    s.setSelected(1, right);
    return s;
}
} // namespace

TEST(SampleOperator, SelectionsThatDoNotFitChangeNothing)
{
    const Edit edits[] = {SampleOperator::deleteSelected, SampleOperator::truncate, SampleOperator::silence,
                          SampleOperator::fadeIn, SampleOperator::fadeOut};
    // Ten public frames: 0 .. 9, the guard frame is 10.
    const WaveSelectedStatus misfits[] = {selection(-1, 4),
                                          selection(-20, -10),
                                          selection(5, 10),
                                          selection(0, 10),
                                          selection(10, 10),
                                          selection(3, 400),
                                          selection(2, 4, false, false)};
    // The selection is copied for each round because the edits take a non-const pointer.
    for (auto edit : edits)
        for (auto misfit : misfits)
        {
            auto sample = numbered(10);
            const Snapshot before(sample);
            edit(&sample, &misfit);
            // A snapshot holds the id too, so in this branch an edit that is turned down may not
            // even take a new id.
            if (misfit.isSelected())
            {
                EXPECT_TRUE(Snapshot(sample) == before) << misfit.getStart() << ".." << misfit.getEnd();
            }
            else // silence and the fades still take a new id: only the audio is compared
            {
                EXPECT_EQ(channelOf(sample, 0), channelOf(numbered(10), 0));
                EXPECT_EQ(channelOf(sample, 1), channelOf(numbered(10), 1));
            }
            // Either pointer may be null; these calls only have to return, and nothing is compared
            // after them.
            edit(&sample, nullptr);
            edit(nullptr, &misfit);
        }
}

TEST(SampleOperator, DeleteAndTruncate)
{
    struct Case
    {
        const char* what;
        Edit edit;
        int publicFrames, start, end;
        // The points set before the edit; the expected pair below is read back after it.
        int pointStart, pointEnd;
        // Holds the guard frame as well, hence the closing 0 in the tables.
        std::vector<float> left;
        int expectedStart, expectedEnd;
    };
    // Deleting 2..4 removes three frames, so points 8 and 9 move to 5 and 6. A start of 3 lies
    // inside the cut and falls back to 2, the last frame before it being 1. With 3..8 cut, points
    // 5 and 6 would both land on frame 3, and the start gives way to 2. A cut of 0..9 takes all
    // ten public frames and leaves no data and both points at 0. Truncating resets the points to
    // the first and last frame kept.
    const Case cases[] = {
        {"delete 2..4", SampleOperator::deleteSelected, 10, 2, 4, 8, 9, hundredths({1, 2, 6, 7, 8, 9, 10, 0}),
         5, 6},
        {"delete 2..4, start 3", SampleOperator::deleteSelected, 10, 2, 4, 3, 9,
         hundredths({1, 2, 6, 7, 8, 9, 10, 0}), 2, 6},
        {"delete up to the last public frame", SampleOperator::deleteSelected, 10, 7, 9, 0, 9,
         hundredths({1, 2, 3, 4, 5, 6, 7, 0}), 0, 6},
        {"delete all but one frame", SampleOperator::deleteSelected, 10, 0, 9, 2, 9, {}, 0, 0},
        {"delete leaving equal points", SampleOperator::deleteSelected, 10, 3, 8, 5, 6,
         hundredths({1, 2, 3, 10, 0}), 2, 3},
        {"truncate 2..4", SampleOperator::truncate, 10, 2, 4, 5, 9, hundredths({3, 4, 5, 0}), 0, 2},
        {"truncate everything", SampleOperator::truncate, 10, 0, 9, 5, 9,
         hundredths({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0}), 0, 9},
    };
    for (const auto& c : cases)
    {
        auto sample = numbered(c.publicFrames);
        sample.setParameter(SampleData::kEndPoint, c.pointEnd);
        sample.setParameter(SampleData::kStartPoint, c.pointStart);
        const int oldId = sample.getId();
        auto s = selection(c.start, c.end);
        c.edit(&sample, &s);
        EXPECT_EQ(channelOf(sample, 0), c.left) << c.what;
        std::vector<float> right;
        // The right channel is the negated left; the guard frame becomes -0.0f, which still
        // compares equal to 0.0f.
        for (float v : c.left)
            right.push_back(-v);
        EXPECT_EQ(channelOf(sample, 1), right) << c.what;
        EXPECT_EQ(sample.getParameter(SampleData::kStartPoint), c.expectedStart) << c.what;
        EXPECT_EQ(sample.getParameter(SampleData::kEndPoint), c.expectedEnd) << c.what;
        EXPECT_NE(sample.getId(), oldId) << c.what;
    }

    // Frame 100 holds 0.001f * 100, so after the cut to 100..199 it must be frame 0 with 0.1f. The
    // hundred kept frames end at 99, and index 100 is the guard frame.
    auto longer = makeSample(1, 1000, 48000, [](int, int i) { return 0.001f * static_cast<float>(i % 500); });
    auto s = selection(100, 199);
    SampleOperator::truncate(&longer, &s);
    EXPECT_EQ(longer.getNumPublicSamples(), 100);
    EXPECT_EQ(longer.getParameter(SampleData::kStartPoint), 0);
    EXPECT_EQ(longer.getParameter(SampleData::kEndPoint), 99);
    EXPECT_EQ(longer.getReadPointer(0)[0], 0.1f);
    EXPECT_EQ(longer.getReadPointer(0)[100], 0.0f);
}

TEST(SampleOperator, GainsOnSelectedChannels)
{
    const int frames = 10;
    // With ones as input, the output is the gain itself.
    const auto ones = [](int, int) { return 1.0f; };
    struct Case
    {
        const char* what;
        Edit edit;
        bool left, right;
        std::vector<float> expected; // the selected channels' frames 2 .. 6 (L = 5)
    };
    // Over L frames, fade in gives frame k the gain k / L and fade out (L - 1 - k) / L. With L =
    // 5, the third frame gets 0.4 either way, and neither fade reaches 1 inside the selection.
    const Case cases[] = {
        {"silence", SampleOperator::silence, true, true, {0, 0, 0, 0, 0}},
        {"fade in", SampleOperator::fadeIn, true, true, {0.0f, 0.2f, 0.4f, 0.6f, 0.8f}},
        {"fade out", SampleOperator::fadeOut, true, true, {0.8f, 0.6f, 0.4f, 0.2f, 0.0f}},
        {"silence right only", SampleOperator::silence, false, true, {0, 0, 0, 0, 0}},
        {"fade in right only", SampleOperator::fadeIn, false, true, {0.0f, 0.2f, 0.4f, 0.6f, 0.8f}},
        {"fade out right only", SampleOperator::fadeOut, false, true, {0.8f, 0.6f, 0.4f, 0.2f, 0.0f}},
    };
    for (const auto& c : cases)
    {
        auto sample = makeSample(2, frames, 48000, ones);
        const int oldId = sample.getId();
        auto s = selection(2, 6, c.left, c.right);
        c.edit(&sample, &s);
        for (int channel = 0; channel < 2; ++channel)
        {
            const bool selected = channel == 0 ? c.left : c.right;
            const auto data = channelOf(sample, channel);
            for (int i = 0; i < frames; ++i)
            {
                // Frame 4 reads expected[2]; frames outside 2..6 and channels not selected must
                // still be 1.
                const float expected =
                    selected && i >= 2 && i <= 6 ? c.expected[static_cast<size_t>(i - 2)] : 1.0f;
                EXPECT_NEAR(data[static_cast<size_t>(i)], expected, 1e-6)
                    << c.what << " channel " << channel << " frame " << i;
            }
            EXPECT_EQ(data[frames], 0.0f);
        }
        EXPECT_NE(sample.getId(), oldId) << c.what;
    }
}

TEST(SampleOperator, NormalizeScalesTheWholeSampleWhateverTheSelection)
{
    for (auto s : {selection(0, 1), selection(-5, 400), selection(0, 0, false, false)})
    {
        // The peak is the -0.5 on channel 1, so the gain is 1 / 0.5 = 2 for both channels,
        // although channel 0 peaks at only 0.006.
        auto sample =
            makeSample(2, 100, 48000,
                       [](int channel, int i)
                       { return channel == 1 && i == 50 ? -0.5f : 0.001f * static_cast<float>(i % 7); });
        sample.getWritePointer(0)[100] = 0.25f; // a guard frame left non-zero by someone else
        const auto left = channelOf(sample, 0);
        SampleOperator::normalize(&sample, &s);
        const auto after = channelOf(sample, 0);
        // The loop reaches the guard frame too: its 0.25 must become 0.5.
        for (size_t i = 0; i < left.size(); ++i)
            EXPECT_EQ(after[i], left[i] * 2.0f) << i;
        EXPECT_EQ(sample.getReadPointer(1)[50], -1.0f);
    }
    // A peak of 0 gives no usable gain: the frames must stay 0, yet the id still changes.
    auto silent = makeSample(1, 10, 48000);
    const int oldId = silent.getId();
    SampleOperator::normalize(&silent, nullptr);
    EXPECT_NE(silent.getId(), oldId);
    EXPECT_EQ(channelOf(silent, 0), std::vector<float>(11, 0.0f));
    SampleOperator::normalize(nullptr, nullptr);
}

TEST(SampleOperator, RateOperations)
{
    struct Case
    {
        double from;
        double expectedRate;
        int expectedFrames;
    };
    // Frame counts include the guard frame. From 44100 the 100 frames become 100 * 48000 / 44100 =
    // 108.8, taken up to 109, plus one. 22050 and 32000 only have their rate set to 48000 and keep
    // their frames.
    const Case cases[] = {{6000, 6000, 101},   {12000, 12000, 101}, {24000, 24000, 101}, {48000, 48000, 101},
                          {44100, 48000, 110}, {22050, 48000, 101}, {32000, 48000, 101}};
    for (const auto& c : cases)
    {
        auto sample = makeSample(1, 100, c.from, [](int, int i) { return 0.01f * static_cast<float>(i); });
        EXPECT_TRUE(SampleOperator::executeFsConvert(&sample)) << c.from;
        EXPECT_EQ(sample.getSampleRate(), c.expectedRate) << c.from;
        EXPECT_EQ(sample.getNumSamples(), c.expectedFrames) << c.from;
        // Resampling from 44100 gives new values, so the last frame is compared only for the other
        // rates.
        if (c.from != 44100)
        {
            EXPECT_EQ(sample.getReadPointer(0)[99], 0.01f * 99.0f) << c.from;
        }
    }
    auto sample = makeSample(1, 100, 48000);
    // Halving the rate leaves 50 public frames and the guard frame.
    EXPECT_TRUE(SampleOperator::executeFsConvert(&sample, 24000));
    EXPECT_EQ(sample.getNumSamples(), 51);
    EXPECT_FALSE(SampleOperator::executeFsConvert(&sample, 7));
}
