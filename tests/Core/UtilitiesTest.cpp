/*
 * Checks the utility functions for texts, message boxes, names and file names, both with a string
 * table and with no services at all. The fixture writes a small table to a temporary folder and
 * creates the resource singleton from it, while a scripted runner records the boxes instead of a
 * user answering them. Tests without the fixture rely on the singleton being absent, so the
 * fixture destroys it again.
 */
#include <cstdlib>
#include <gtest/gtest.h>

#include "common/Base/Exception.h"
#include "common/Core/Utilities.h"
#include "common/GUI/Dialogs/MessageDisplay.h"
#include "library/tbx/CTBXResource.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedModalRunner.h"

namespace
{
/** A resource folder of its own, with the given LocalizableStrings.xml body. */
class ResourceFixture
{
public:
    explicit ResourceFixture(const juce::String& entries)
    {
        m_folder.getFile().createDirectory();
        m_folder.getFile()
            .getChildFile("LocalizableStrings.xml")
            .replaceWithText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Strings>" + entries +
                             "</Strings>\n");
        // The variable lives only until the constructor ends, so the singleton has to be created
        // within this scope to find the folder.
        const vxtest::ScopedEnvironment resources("VXGBX_RESOURCES", m_folder.getFile().getFullPathName());
        CTBXSingleton<CTBXResource>::CreateInstance();
    }

    ~ResourceFixture() { CTBXSingleton<CTBXResource>::DestroyInstance(); }

private:
    juce::TemporaryFile m_folder;
};
} // namespace

TEST(Utilities, ExceptionBoxShowsTheKeysTextAndOnlyTheDetailsThatExist)
{
    // Error_Both has both details and Error_Second only the second one. The third key shown below
    // is left out of the table on purpose.
    ResourceFixture resources("<Button_Ok Text=\"OK\"/>"
                              "<Error_Both Text=\"Both\"/>"
                              "<Error_Both_Detail1 Text=\"first\"/><Error_Both_Detail2 Text=\"second\"/>"
                              "<Error_Second Text=\"Second only\"/><Error_Second_Detail2 Text=\"later\"/>");
    vxtest::ScriptedModalRunner runner;

    MessageDisplay::show(Exception("Error_Both"));
    MessageDisplay::show(Exception("Error_Second"));
    MessageDisplay::show(Exception("Error_NotInTheTable"));

    ASSERT_EQ(runner.boxes().size(), 3u);
    const auto& both = runner.boxes()[0];
    EXPECT_EQ(both.message, "Both");
    EXPECT_EQ(both.detail1, "first");
    EXPECT_EQ(both.detail2, "second");
    EXPECT_EQ(both.icon, juce::AlertWindow::WarningIcon);
    EXPECT_EQ(both.buttons, ModalBox::Buttons::ok);
    EXPECT_EQ(both.buttonTexts, juce::StringArray("OK"));

    // A missing first detail stays empty, and the second one does not move up into its place.
    EXPECT_EQ(runner.boxes()[1].detail1, "");
    EXPECT_EQ(runner.boxes()[1].detail2, "later");

    const auto& missing = runner.boxes()[2];
    EXPECT_EQ(missing.key, "Error_NotInTheTable");
    EXPECT_EQ(missing.message, "") << "a key missing from the table shows an empty text";
    EXPECT_EQ(missing.detail1 + missing.detail2, "");
}

TEST(Utilities, WithoutTheGuiControllerNoBoxIsShown)
{
    vxtest::ScriptedModalRunner runner;
    // With no GUI controller the result is 0 and the runner, though installed, records nothing.
    EXPECT_EQ(showMessageBox("Error_Any", juce::AlertWindow::WarningIcon, true), 0);
    EXPECT_EQ(showYesNoCancelBox(juce::AlertWindow::QuestionIcon, "t", "m"), 0);
    EXPECT_TRUE(runner.boxes().empty());
}

TEST(Utilities, WithoutServicesTheLookupsDegradeQuietly)
{
    // Without a table the key itself comes back, unlike a key missing from a loaded table, which
    // gives an empty text.
    EXPECT_EQ(getLocalizedString("Error_Any"), "Error_Any");
    EXPECT_FALSE(hasLocalizedString("Error_Any"));
    EXPECT_EQ(getDataCenter(), nullptr);
    EXPECT_EQ(getCurrentBankData(), nullptr);
    EXPECT_FALSE(getImage("Any").isValid());
    EXPECT_EQ(getFontByKey("Any").getHeight(), 15.0f);
}

TEST(Utilities, NamesAndLabels)
{
    EXPECT_EQ(getApplicationVersionString(), "1.0.1");
    // Numbers outside 0 to 7 are clamped, so -3 gives A and 9 gives H.
    const std::pair<int, const char*> banks[] = {{-3, "A"}, {0, "A"}, {3, "D"}, {7, "H"}, {9, "H"}};
    for (const auto& [n, expected] : banks)
        EXPECT_EQ(getBankNumberString(n), expected) << n;
    // Samples run in semitones from C3, so 35 is two octaves and eleven semitones higher, at B5.
    EXPECT_EQ(getSampleNumberString(0), "C3");
    EXPECT_EQ(getSampleNumberString(35), "B5");
    EXPECT_EQ(getSequenceNumberString(0), "1");
    EXPECT_EQ(getAvailableString("Kick 1"), "KICK 1");
    EXPECT_FALSE(isUsingMultiByteChar("plain"));
    EXPECT_TRUE(isUsingMultiByteChar(juce::String::fromUTF8("caf\xc3\xa9")));

    // An empty prefix becomes "Bank", and the number shown is one more than the index, so 7 gives
    // 8.
    EXPECT_EQ(getFileNameByPrefix("", 0), "Bank_1.vxgbx_bank");
    EXPECT_EQ(getFileNameByPrefix("Live", 7), "Live_8.vxgbx_bank");

    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory);
    // With the four characters of ".wav" these names are 30 and 31 characters long. The first is
    // kept whole, and the second is cut to 27 characters plus three dots, which makes 30 again.
    const juce::String thirty = juce::String::repeatedString("a", 26) + ".wav";
    const juce::String thirtyOne = juce::String::repeatedString("a", 27) + ".wav";
    EXPECT_EQ(getShortFileName(folder.getChildFile(thirty)), thirty);
    EXPECT_EQ(getShortFileName(folder.getChildFile(thirtyOne)), thirtyOne.substring(0, 27) + "...");

    EXPECT_EQ(addExtensionToFile(folder.getChildFile("a.wav"), ".wav").getFileName(), "a.wav");
    EXPECT_EQ(addExtensionToFile(folder.getChildFile("a.aif"), ".wav").getFileName(), "a.wav");

    // The limit is 128 characters inclusive. A leading dot and each of the characters in the loop
    // below are refused at any length.
    EXPECT_TRUE(isValidFileNameInSystem(juce::String::repeatedString("n", 128)));
    EXPECT_FALSE(isValidFileNameInSystem(juce::String::repeatedString("n", 129)));
    EXPECT_FALSE(isValidFileNameInSystem(".hidden"));
    for (const char* bad : {"a\\b", "a/b", "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b"})
        EXPECT_FALSE(isValidFileNameInSystem(bad)) << bad;
}
