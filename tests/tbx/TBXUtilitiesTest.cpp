/*
 * Checks helpers for fixed-width text fields, numbers, note names, XML bytes and file kinds,
 * largely by running tables of inputs against expected results. Text buffers are filled with a
 * marker byte first, so that a byte the helper failed to write, or should have left alone, shows
 * up. The XML tests hand raw bytes to parseXmlBytes, where a null result means the text was
 * refused. The last test builds real file system entries in a temporary folder.
 */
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
    // The field with a zero byte needs its length spelled out: built from the bare literal, the
    // string would end after "AB", while the helper is told to read 8 bytes.
    const Case cases[] = {
        {"ABC     ", "ABC"}, {"        ", ""}, {"ABCDEFGH", "ABCDEFGH"}, {std::string("AB\0DEFGH", 8), "AB"},
        {"A B     ", "A B"},
    };
    for (const auto& c : cases)
    {
        // Eight field bytes plus the terminator. With the 'x' filling, a terminator the helper
        // left out cannot pass for one.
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
        // Two bytes longer than the field, so dst[8] keeps its '#' if the helper stops after 8
        // bytes. The field is read back with an explicit length because it has no terminator.
        char dst[10];
        std::memset(dst, '#', sizeof dst);
        fillSpaceString(dst, source, 8);
        EXPECT_EQ(std::string(dst, 8), expected);
        EXPECT_EQ(dst[8], '#') << "no terminator is written";
    }
}

TEST(TBXUtilities, NumbersAndNames)
{
    // One extra byte is due for each started group of seven: 15 bytes make three groups, so 15 + 3
    // = 18, while 14 make two and give 16.
    const std::pair<int, int> dumpSizes[] = {{0, 0}, {1, 2}, {7, 8}, {8, 10}, {14, 16}, {15, 18}};
    for (const auto& [n, expected] : dumpSizes)
        EXPECT_EQ(calcDumpMessageSize(n), expected) << n;

    // The octave is n / 12 - 1: 60 gives 5 - 1 = 4, and 127 is 10 * 12 + 7, the G of octave 9.
    // Negative numbers give an empty name; -1 and -13 both leave the remainder -1 in C++, which is
    // no valid index into a table of names.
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
    // Each level carries a '>' and a '/>' inside quoted values. A scan that ignored the quotes
    // would take the level for an empty element and count too few open ones.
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
    // Each round holds one real element, closed at once, and four look-alike tags inside a comment
    // and a CDATA section. Counting those would add 800 levels over the 200 rounds, while the true
    // depth is 3: two nested elements around a leaf.
    for (int i = 0; i < 200; ++i)
        repeated += "<leaf/><!-- <a><a> --><![CDATA[<b><b>]]>";
    struct Case
    {
        const char* name;
        std::string text;
        bool within;
        bool parses;
    };
    // The limit is inclusive: kMaxXmlDepth levels pass and one more is refused. The doctype row
    // shows why depth and parsing are judged apart.
    const Case cases[] = {
        {"20,000 levels", nested(20000), false, false},
        {"60 levels", nested(60), true, true},
        {"at the limit", nested(kMaxXmlDepth), true, true},
        {"one past the limit", nested(kMaxXmlDepth + 1), false, false},
        {"many empty elements, comments and CDATA at one level", nested(2, repeated), true, true},
        // Within the depth, but an internal subset is never parsed.
        {"a doctype with an internal subset",
         "<?xml version=\"1.0\"?><!DOCTYPE e [<!ELEMENT e ANY>]><e><e><e/></e></e>", true, false},
        {"20,000 unclosed levels", unclosed, false, false},
        {"20,000 levels after an attribute quote that never closes", openQuote, false, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(isXmlNestingWithin(c.text.data(), c.text.size(), kMaxXmlDepth), c.within) << c.name;
        EXPECT_EQ(parseXmlBytes(c.text.data(), c.text.size()) != nullptr, c.parses) << c.name;
    }
}

TEST(TBXUtilities, XmlThatDeclaresOrRefersToOtherEntitiesIsRefusedBeforeParsing)
{
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const std::string selfReferring = declaration + "<!DOCTYPE r [<!ENTITY a \"&xa;\">]>\n";
    // Names an external DTD but has no bracketed subset, so the text itself declares no entity and
    // is accepted.
    const std::string external =
        declaration + "<!DOCTYPE r PUBLIC \"-//Example//DTD R 1.0//EN\" \"http://example.com/r.dtd\">\n";
    struct Case
    {
        const char* name;
        std::string text;
        bool parses;
    };
    // Numeric references are tested at the end of the Unicode range: 1114111 is 0x10FFFF and
    // passes, 0x110000 is one higher and is refused. Between elements, comments and CDATA may hold
    // a bare ampersand; a comment start inside a tag or a value must not hide the reference after
    // it.
    const Case cases[] = {
        {"a self-referring entity in an attribute", selfReferring + "<r v=\"&a;\"/>\n", false},
        {"a self-referring entity in text", selfReferring + "<r>&a;</r>\n", false},
        {"an internal subset without references", selfReferring + "<r/>", false},
        {"a lower-case doctype with an internal subset",
         declaration + "<!doctype r [<!ENTITY a \"x\">]><r v=\"&a;\"/>", false},
        {"a doctype after the root element", "<r/><!DOCTYPE r [<!ENTITY a \"&a;\">]>", false},
        {"an entity declaration without a doctype", "<!ENTITY a \"x\"><r>&a;</r>", false},
        {"an undeclared entity", "<r v=\"&a;\"/>", false},
        {"an undeclared entity in text", "<r>x &nbsp; y</r>", false},
        {"a bare ampersand", "<r v=\"a & b\"/>", false},
        {"a predefined entity without a semicolon", "<r v=\"&amp\"/>", false},
        {"a character reference without digits", "<r v=\"&#;\"/>", false},
        {"a hexadecimal reference without digits", "<r v=\"&#x;\"/>", false},
        {"a decimal reference with a letter", "<r v=\"&#6a;\"/>", false},
        {"a reference past Unicode", "<r v=\"&#x110000;\"/>", false},
        {"a reference at the very end", "<r v=\"x\">&#x", false},
        {"a comment inside a tag hiding a reference", "<r><a><b c='1' <!-- ' &a; -->/></a></r>", false},
        {"an element inside a value hiding a reference", "<r><a><b \"<c d='\" <!-- ' &a; -->/></a></r>",
         false},
        {"a '<' in an attribute value", "<r v=\"<!-- &a; -->\"/>", false},
        {"a declaration without a subset", external + "<r v=\"1\"/>", true},
        {"the predefined entities in any case", "<r v=\"&amp;&LT;&Gt;&quot;&APOS;\">&AMP;&lt;</r>", true},
        {"character references", "<r v=\"&#65;&#x42;&#X43;&#1114111;\">&#233;</r>", true},
        {"references in comments and CDATA",
         "<r><!-- &a; & --><![CDATA[&a; & <b>]]><!--<r v=\"&a;\">--></r><!-- &b; -->", true},
        {"attributes in either quotes around white space", "<r\n a = 'x>y' \tb=\"'\"><e\r\n/></r  >", true},
        {"text and values beyond ASCII", "<r v=\"\xc3\xa9\xe2\x82\xac\">\xf0\x9f\x8e\xb9 > ]</r>", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseXmlBytes(c.text.data(), c.text.size()) != nullptr, c.parses) << c.name;

    // A non-null root does not show that references were decoded, so the value itself is compared:
    // 0x41 is 'A' and 66 is 'B'.
    const std::string predefined = "<r v=\"&Amp;&LT;&gt;&quot;&apos;&#x41;&#66;\"/>";
    const auto root = parseXmlBytes(predefined.data(), predefined.size());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getStringAttribute("v"), "&<>\"'AB");
}

// Some text editors begin a UTF-8 file with a byte order mark.
TEST(TBXUtilities, XmlAfterAUtf8ByteOrderMarkIsRead)
{
    const std::string bom = "\xEF\xBB\xBF";
    // A UTF-8 mark must be skipped, not taken for text before the root element; alone it leaves no
    // element to return. FF FE is not that mark, so its row is refused.
    const struct
    {
        const char* name;
        std::string text;
        bool parses;
    } cases[] = {
        {"a mark before the declaration", bom + "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r v=\"1\"/>",
         true},
        {"a mark before the root element", bom + "<r v=\"1\"/>", true},
        {"a mark alone", bom, false},
        {"a UTF-16 mark", "\xFF\xFE<r v=\"1\"/>", false},
    };
    for (const auto& c : cases)
    {
        const auto root = parseXmlBytes(c.text.data(), c.text.size());
        ASSERT_EQ(root != nullptr, c.parses) << c.name;
        if (root != nullptr)
        {
            EXPECT_EQ(root->getTagName() + root->getStringAttribute("v"), "r1") << c.name;
        }
    }
}

TEST(TBXUtilities, XmlWrittenByJuceIsReadBackUnchanged)
{
    juce::XmlElement root("Root");
    // Mixes markup characters, white space, the end of a CDATA section, text that looks like
    // references, control character 1 and characters of two, three and four UTF-8 bytes. The
    // "&amp;" must come back as these five characters, not as a single ampersand.
    const juce::String tricky = juce::String("&<>\"' \t\n]]> &amp; &a;") + juce::String::charToString(1) +
                                juce::String(juce::CharPointer_UTF8("\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb9"));
    root.setAttribute("Value", tricky);
    auto* child = root.createNewChildElement("Child");
    child->setAttribute("Path", "/home/user/Samples & Loops/<kick>.wav");
    child->addTextElement(tricky);
    root.createNewChildElement("Empty");
    for (const auto& options : {juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine()})
    {
        const auto text = root.toString(options);
        const auto bytes = text.toStdString();
        const auto read = parseXmlBytes(bytes.data(), bytes.size());
        ASSERT_NE(read, nullptr) << text;
        EXPECT_TRUE(read->isEquivalentTo(&root, false)) << text;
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
    // Opening a pipe for reading blocks until a writer appears, and /dev/zero never ends, so both
    // have to be told apart by kind before a read. The symbolic link counts as the file it points
    // to.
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
