#include <gtest/gtest.h>

#include <vector>

#include "library/tbx/ReadThroughInputStream.h"

TEST(ReadThroughInputStream, ReadsAndSeeksGiveTheSourcesBytes)
{
    std::vector<char> bytes(100000);
    juce::Random random(29);
    for (auto& b : bytes)
        b = static_cast<char>(random.nextInt(256));
    juce::MemoryInputStream source(bytes.data(), bytes.size(), false);
    juce::MemoryInputStream reference(bytes.data(), bytes.size(), false);
    constexpr int bufferSize = 4096;
    ReadThroughInputStream stream(source, bufferSize);

    // (position to seek to or -1 to go on, bytes to read): small reads from
    // the buffer, reads across its end, whole-buffer reads past it, seeks
    // back into it, and reads at and past the end.
    const struct
    {
        juce::int64 seek;
        int size;
    } steps[] = {{-1, 8},          {-1, 1},
                 {-1, 100},        {-1, bufferSize - 1},
                 {-1, bufferSize}, {-1, 3 * bufferSize},
                 {20, 50},         {-1, 5000},
                 {4000, 200},      {99990, 5},
                 {-1, 20},         {-1, 10},
                 {99999, 4},       {50000, 2 * bufferSize + 3},
                 {-1, 1},          {0, 100000}};
    std::vector<char> got(200000), expected(200000);
    for (const auto& step : steps)
    {
        if (step.seek >= 0)
        {
            EXPECT_TRUE(stream.setPosition(step.seek));
            reference.setPosition(step.seek);
        }
        const int n = stream.read(got.data(), step.size);
        const int m = reference.read(expected.data(), step.size);
        ASSERT_EQ(n, m) << step.seek << " " << step.size;
        EXPECT_EQ(std::memcmp(got.data(), expected.data(), static_cast<size_t>(n)), 0) << step.size;
        EXPECT_EQ(stream.getPosition(), reference.getPosition());
        EXPECT_EQ(stream.isExhausted(), reference.isExhausted()) << step.seek << " " << step.size;
    }
}
