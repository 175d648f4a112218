/*
 * Scans the product sources for string literals and checks that the keys among them have their
 * text, image or font, so that a mistyped or forgotten key fails here and not on screen. A small
 * hand-written scanner notes for each literal which function takes it as first argument; that
 * decides whether it is looked up as image, font or text. Literals outside such calls count as
 * text keys by their shape alone, minus a list of exceptions. A first test checks the scanner
 * itself, on which the second depends.
 */
#include <gtest/gtest.h>
#include <regex>

#include "imagegen/ImageManifest.h"
#include "library/tbx/CTBXResource.h"
#include "tests/Core/ShippedKeys.h"

namespace
{
/** Product source folders, searched for text, image and font keys. */
const char* const kSourceFolders[] = {"app", "common", "library", "platform"};

/** Literals shaped like text keys that are not text keys. */
const juce::StringArray kNotTextKeys{
    "FontInformations_MacOSX", // the font resource's name
    "VXGBX_RESOURCES",         // environment variables
    "VXGBX_INSTRUMENT",
    "VXGBX_NO_AUDIO",
    "VXGBX_DEBUG_WINDOW",
    "VXGBX_LIFECYCLE_JOURNAL",
    "XDG_CONFIG_HOME",
    "XDG_DATA_HOME",
    "XDG_RUNTIME_DIR",
    "VXGBX_SIMULATED_LATENCY_MS",
    "WM_PROTOCOLS", // window-manager atoms
    "WM_DELETE_WINDOW",
    "WM_TAKE_FOCUS",
    "WM_CHANGE_STATE",
    "WM_STATE",
    "VXGBX_QUEUED_EVENT_WAKE", // our own client message type
};

/** Functions of ours that take an image key or a font key as their first argument. */
const juce::StringArray kImageFunctions{"getImage", "createPngImage", "LoadImage", "LoadImageTBX"};
// A key passed to a function that is in neither list is judged by its shape only, so a new image
// or font getter has to be added to its list to be covered.
const juce::StringArray kFontFunctions{"getFontByKey", "getFont"};

// The text is kept as written in the source, with its backslashes, so an escaped quote takes two
// characters.
struct Literal
{
    juce::String text;
    juce::String file;
    int line;
    juce::String calledBy; ///< the function whose first argument it is, if any
};

/** The string literals of a C++ source, outside comments, each with the
    function it is the first argument of (a name right before "(" "literal"). */
std::vector<Literal> literalsOf(const juce::File& file)
{
    // One pass over the characters. An identifier is collected until another character ends it,
    // then waits in lastIdentifier; a "(" after it opens a call, and a literal that follows
    // directly is credited to it. In getFontByKey (  "Font" ) the blanks change nothing, so "Font"
    // belongs to getFontByKey.
    std::vector<Literal> literals;
    const auto source = file.loadFileAsString().toStdString();
    int line = 1;
    std::string lastIdentifier;
    bool callOpen = false; // an identifier followed by "(" and nothing else yet
    std::string identifier;
    for (size_t i = 0; i < source.size(); ++i)
    {
        const char c = source[i];
        if (c == '\n')
            ++line;
        if (c == '/' && i + 1 < source.size() && source[i + 1] == '/')
        {
            while (i < source.size() && source[i] != '\n')
                ++i;
            // The inner loop stops on the newline and the outer one steps over it, so the check at
            // the top never sees it and it must be counted here.
            ++line;
            identifier.clear();
            continue;
        }
        if (c == '/' && i + 1 < source.size() && source[i + 1] == '*')
        {
            i += 2;
            while (i + 1 < source.size() && !(source[i] == '*' && source[i + 1] == '/'))
                line += source[i++] == '\n' ? 1 : 0;
            // Moves on to the closing slash, which the outer loop then skips.
            ++i;
            continue;
        }
        if (c == '\'')
        {
            // Character literals are skipped whole, because '"' would otherwise open a string and
            // turn the rest of the file inside out. After a backslash the next character is
            // skipped too, so '\'' does not end early.
            for (++i; i < source.size() && source[i] != '\''; ++i)
                if (source[i] == '\\')
                    ++i;
            callOpen = false;
            continue;
        }
        if (c == '"')
        {
            std::string text;
            for (++i; i < source.size() && source[i] != '"'; ++i)
            {
                // Copies the backslash and then the character after it, so an escaped quote does
                // not end the literal.
                if (source[i] == '\\' && i + 1 < source.size())
                    text += source[i++];
                text += source[i];
            }
            literals.push_back({juce::String(text), file.getFullPathName(), line,
                                callOpen ? juce::String(lastIdentifier) : juce::String()});
            // Only the first argument is credited: a second literal in the same call finds the
            // flag down.
            callOpen = false;
            identifier.clear();
            continue;
        }
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_')
        {
            identifier += c;
            continue;
        }
        if (!identifier.empty())
        {
            lastIdentifier = identifier;
            identifier.clear();
        }
        if (c == '(')
            callOpen = !lastIdentifier.empty();
        else if (!std::isspace(static_cast<unsigned char>(c)))
        {
            // Anything but a blank breaks the link between name and literal. In f(a, "b") the
            // comma closes the call, and in x + ("b") the plus forgets x, so the bracket after it
            // does not count as a call.
            callOpen = false;
            lastIdentifier.clear();
        }
    }
    return literals;
}

std::vector<Literal> productLiterals()
{
    // The build supplies the root folder. Subfolders are searched as well, but the tests lie
    // outside the listed folders, so the made-up keys in them are not checked.
    const juce::File root(VXGBX_SOURCE_DIR);
    std::vector<Literal> all;
    for (const auto* folder : kSourceFolders)
        for (const auto& file :
             root.getChildFile(folder).findChildFiles(juce::File::findFiles, true, "*.cpp;*.h"))
        {
            auto literals = literalsOf(file);
            all.insert(all.end(), literals.begin(), literals.end());
        }
    return all;
}

bool isKeyShaped(const juce::String& text)
{
    // Must match the whole text: a capital, letters or digits, then an underscore.
    // Error_UsbTimeout passes, while tempBank_1, a path or a text with blanks does not. Item_ fits
    // the pattern but is refused for its final underscore, as a mere beginning of a key.
    static const std::regex shape("[A-Z][A-Za-z0-9]*_[A-Za-z0-9_]*");
    return std::regex_match(text.toStdString(), shape) && !text.endsWithChar('_');
}

juce::String where(const Literal& literal)
{
    return literal.file.fromFirstOccurrenceOf(VXGBX_SOURCE_DIR, false, false) + ":" +
           juce::String(literal.line);
}
} // namespace

TEST(KeyCoverage, TheScannerFindsLiteralsAndTheirCalls)
{
    const auto file = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("scan.cpp");
    ASSERT_TRUE(file.replaceWithText("// \"Comment_Key\"\n/* \"Block_Key\" */ auto a = getImage(\"Knob\");\n"
                                     "auto b = getLocalizedString(\"Error_X\") + \"y\"; char q = '\"';\n"
                                     "f(\"Not_\\\"Called\"); getFontByKey (  \"Font\" );\n"));
    const auto literals = literalsOf(file);
    file.deleteFile();
    // Knob, Error_X, y, the escaped one and Font. The two keys in comments and the quote in the
    // character literal must not appear.
    ASSERT_EQ(literals.size(), 5u);
    EXPECT_EQ(literals[0].text, "Knob");
    EXPECT_EQ(literals[0].calledBy, "getImage");
    EXPECT_EQ(literals[0].line, 2);
    EXPECT_EQ(literals[1].text, "Error_X");
    EXPECT_EQ(literals[1].calledBy, "getLocalizedString");
    EXPECT_EQ(literals[2].calledBy, juce::String());
    EXPECT_EQ(literals[3].text, "Not_\\\"Called");
    EXPECT_EQ(literals[4].text, "Font");
    EXPECT_EQ(literals[4].calledBy, "getFontByKey");
    EXPECT_EQ(literals[4].line, 4);
    EXPECT_TRUE(isKeyShaped("Error_UsbTimeout"));
    EXPECT_TRUE(isKeyShaped("FxDelay_0_1400"));
    EXPECT_FALSE(isKeyShaped("Item_"));
    EXPECT_FALSE(isKeyShaped("tempBank_1"));
    EXPECT_FALSE(isKeyShaped("Error_Usb Timeout"));
    EXPECT_FALSE(isKeyShaped("common/Core/Host.h"));
}

TEST(KeyCoverage, EveryKeyTheCodeNamesHasItsTextImageOrFont)
{
    auto* resource = CTBXSingleton<CTBXResource>::CreateInstance();
    ASSERT_TRUE(resource->hasLocalizedStrings()) << "run under ctest, which sets VXGBX_RESOURCES";
    const auto parameters = resource->LoadXml("ParameterStrings", "xml");
    const auto fonts = resource->LoadXml("FontInformations_MacOSX", "xml");
    ASSERT_NE(parameters, nullptr);
    ASSERT_NE(fonts, nullptr);

    const auto literals = productLiterals();
    // With a wrong source folder there would be nothing to check and the loop would pass without a
    // word.
    ASSERT_GT(literals.size(), 100u) << "the sources were found";
    int textKeys = 0;
    for (const auto& literal : literals)
    {
        // Image and font calls are tested before the shape, since their keys, such as Knob, need
        // not look like text keys.
        const bool imageCall = std::find(std::begin(kImageFunctions), std::end(kImageFunctions),
                                         literal.calledBy) != std::end(kImageFunctions);
        const bool fontCall = std::find(std::begin(kFontFunctions), std::end(kFontFunctions),
                                        literal.calledBy) != std::end(kFontFunctions);
        if (imageCall)
        {
            // LoadImage(name, type) inside the resource class passes variables.
            EXPECT_NE(imagegen::findImage(literal.text), nullptr)
                << where(literal) << ": image \"" << literal.text << "\" is not in imagegen's manifest";
            continue;
        }
        if (fontCall)
        {
            EXPECT_NE(fonts->getChildByName(literal.text), nullptr)
                << where(literal) << ": font \"" << literal.text
                << "\" is not in FontInformations_MacOSX.xml";
            continue;
        }
        if (!isKeyShaped(literal.text) || kNotTextKeys.contains(literal.text))
            continue;
        ++textKeys;
        // Either source will do: the localized strings or an element of that name among the
        // parameters.
        EXPECT_TRUE(resource->hasLocalizedString(literal.text) ||
                    parameters->getChildByName(literal.text) != nullptr)
            << where(literal) << ": \"" << literal.text
            << "\" has no text in LocalizableStrings.xml or ParameterStrings.xml (or add it to kNotTextKeys)";
    }
    EXPECT_GT(textKeys, 0);

    // Keys put together from parts do not stand in the sources as one literal, so the loop above
    // cannot see them; they are checked from their own list.
    const auto composed = vxtest::composedTextKeys();
    // The reading of the code found the command categories and the undo steps.
    EXPECT_TRUE(composed.contains("Command_Category_BankMemory"));
    EXPECT_TRUE(composed.contains("UndoableAction_WaveEdit"));
    EXPECT_TRUE(composed.contains("UndoableAction_ClearSample"));
    for (const auto& key : composed)
        EXPECT_TRUE(resource->hasLocalizedString(key)) << key;
    // Ends the instance created at the top, so that a later test in the same process starts
    // without it.
    CTBXSingleton<CTBXResource>::DestroyInstance();
}
