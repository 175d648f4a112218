#include <gtest/gtest.h>
#include <string>

#include "library/tbx/TBXUtilities.h"

TEST(TBXUtilities, ExtractStringTrimsBlanksFromAFixedField)
{
    struct Case
    {
        std::string field;
        std::string expected;
    };
    const Case cases[] = {
        {"ABC     ", "ABC"}, {"        ", ""}, {"ABCDEFGH", "ABCDEFGH"}, {std::string("AB\0DEFGH", 8), "AB"},
        {"A B     ", "A B"},
    };
    for (const auto& c : cases)
    {
        char dst[9];
        std::memset(dst, 'x', sizeof dst);
        extractString(dst, c.field.data(), 8);
        EXPECT_EQ(std::string(dst), c.expected) << c.field;
        EXPECT_EQ(dst[8], 0);
    }
}

TEST(TBXUtilities, FillSpaceStringPadsOrCutsToTheField)
{
    const std::pair<const char*, std::string> cases[] = {
        {"AB", "AB      "},
        {"ABCDEFGHIJ", "ABCDEFGH"},
        {"", "        "},
    };
    for (const auto& [source, expected] : cases)
    {
        char dst[10];
        std::memset(dst, '#', sizeof dst);
        fillSpaceString(dst, source, 8);
        EXPECT_EQ(std::string(dst, 8), expected);
        EXPECT_EQ(dst[8], '#') << "no terminator is written";
    }
}

TEST(TBXUtilities, NumbersAndNames)
{
    const std::pair<int, int> dumpSizes[] = {{0, 0}, {1, 2}, {7, 8}, {8, 10}, {14, 16}, {15, 18}};
    for (const auto& [n, expected] : dumpSizes)
        EXPECT_EQ(calcDumpMessageSize(n), expected) << n;

    const std::pair<int, const char*> notes[] = {{60, "C4"},  {61, "C#4"}, {0, "C-1"},
                                                 {127, "G9"}, {-1, ""},    {-13, ""}};
    for (const auto& [n, expected] : notes)
        EXPECT_EQ(noteNumberToString(n), juce::String(expected)) << n;

    EXPECT_EQ(clipInt(5, 0, 10), 5);
    EXPECT_EQ(clipInt(-5, 0, 10), 0);
    EXPECT_EQ(clipInt(50, 0, 10), 10);
    EXPECT_EQ(clipInt(5, 10, 0), 0) << "lo above hi gives hi";
    EXPECT_FLOAT_EQ(clipFloat(1.5f, -1.0f, 1.0f), 1.0f);

    EXPECT_EQ(swapInt16(0x1234), 0x3412);
    EXPECT_EQ(swapInt32(0x12345678u), 0x78563412u);
}
