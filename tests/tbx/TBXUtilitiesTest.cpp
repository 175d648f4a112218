#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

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

TEST(TBXUtilities, XmlNestedDeeperThanTheLimitIsRefusedBeforeParsing)
{
    const auto nested = [](int depth, const std::string& inner = {})
    {
        std::string text = "<?xml version=\"1.0\"?>\n";
        for (int i = 0; i < depth; ++i)
            text += "<e a=\"x>y\" b='/>'>";
        text += inner;
        for (int i = 0; i < depth; ++i)
            text += "</e>";
        return text;
    };
    std::string unclosed;
    for (int i = 0; i < 20000; ++i)
        unclosed += "<a>";
    // An attribute whose quote never closes: the parser may still take what
    // follows as elements.
    std::string openQuote = "<?xml version=\"1.0\"?>\n<r a=\"tru";
    for (int i = 0; i < 20000; ++i)
        openQuote += "<n>";
    std::string repeated;
    for (int i = 0; i < 200; ++i)
        repeated += "<leaf/><!-- <a><a> --><![CDATA[<b><b>]]>";
    struct Case
    {
        const char* name;
        std::string text;
        bool parses;
    };
    const Case cases[] = {
        {"20,000 levels", nested(20000), false},
        {"60 levels", nested(60), true},
        {"at the limit", nested(kMaxXmlDepth), true},
        {"one past the limit", nested(kMaxXmlDepth + 1), false},
        {"many empty elements, comments and CDATA at one level", nested(2, repeated), true},
        {"a doctype with an internal subset",
         "<?xml version=\"1.0\"?><!DOCTYPE e [<!ELEMENT e ANY>]><e><e><e/></e></e>", true},
        {"20,000 unclosed levels", unclosed, false},
        {"20,000 levels after an attribute quote that never closes", openQuote, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(isXmlNestingWithin(c.text.data(), c.text.size(), kMaxXmlDepth), c.parses) << c.name;
        EXPECT_EQ(parseXmlBytes(c.text.data(), c.text.size()) != nullptr, c.parses) << c.name;
    }
}

TEST(TBXUtilities, OnlyRegularFilesCountAsFilesToRead)
{
    const auto folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("kinds", "");
    ASSERT_TRUE(folder.createDirectory());
    const auto plain = folder.getChildFile("plain.bin");
    ASSERT_TRUE(plain.replaceWithText("x"));
    const auto link = folder.getChildFile("link.bin");
    ASSERT_TRUE(plain.createSymbolicLink(link, true));
    const auto pipe = folder.getChildFile("pipe.bin");
    ASSERT_EQ(::mkfifo(pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const struct
    {
        juce::File file;
        bool regular;
    } cases[] = {{plain, true},
                 {link, true},
                 {folder, false},
                 {pipe, false},
                 {juce::File("/dev/zero"), false},
                 {folder.getChildFile("missing.bin"), false},
                 {juce::File(), false}};
    for (const auto& c : cases)
        EXPECT_EQ(isRegularFile(c.file), c.regular) << c.file.getFullPathName();
    folder.deleteRecursively();
}
