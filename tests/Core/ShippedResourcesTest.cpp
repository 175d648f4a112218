/*
 * Checks the built resource folder against what the code expects of it: parameter texts, fonts,
 * images at each density and interface texts. SetUp() creates the CTBXResource singleton, and the
 * tests load through it directly or through StringTable and FontManager, which find it themselves.
 * The results are compared with the lists in ShippedKeys.h, with the image manifest or with
 * wording fixed here. Two free functions do the arithmetic: one turns a level text back into its
 * index, the other measures how far a double image is from its single one.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <utility>

#include "common/Base/StringTable.h"
#include "common/Core/DoubleDensityImage.h"
#include "common/Core/FontManager.h"
#include "imagegen/ImageManifest.h"
#include "library/tbx/CTBXResource.h"
#include "tests/Core/ShippedKeys.h"

namespace
{
/** The resources the build put beside the program ($VXGBX_RESOURCES under ctest). */
class ShippedResources : public testing::Test
{
protected:
    void SetUp() override
    {
        resource = CTBXSingleton<CTBXResource>::CreateInstance();
        // A fatal failure here makes googletest skip the test body, so no test goes on without a
        // resource folder. TearDown() still runs and destroys the instance.
        ASSERT_TRUE(resource->getResourceFolder().isDirectory())
            << "run under ctest, which sets VXGBX_RESOURCES";
    }
    void TearDown() override { CTBXSingleton<CTBXResource>::DestroyInstance(); }

    // Borrowed from the singleton, which owns the object; it is valid from SetUp() until
    // TearDown() and must not be deleted here.
    CTBXResource* resource = nullptr;
};

/** The level knob's text entry: text back to a value (index) of its dB table. */
int levelFromText(const juce::String& input)
{
    const auto text = input.trim();
    // The lowest level has no finite dB value, so it is settled before the text is read as a
    // number.
    if (text.startsWithIgnoreCase("-inf"))
        return 0;
    const double d = text.getDoubleValue();
    // Levels 99 to 103 all stand for 0 dB, and the middle one is chosen. Without this line the
    // search below would stop at 99. Text without a number also reads as 0.0 and gives 101.
    if (d == 0.0)
        return 101;
    for (int i = 1; i < 128; ++i)
    {
        // Levels 1 to 51 run from -74 to -24 dB in whole steps, and 52 to 98 from -23.5 to -0.5 in
        // half steps. Levels 99 to 103 match no branch and keep 0.0, and 104 to 127 run from 0.5
        // to 12.
        double db = 0.0;
        if (i <= 51)
            db = i - 75;
        else if (i <= 98)
            db = (i - 99) / 2.0;
        else if (i >= 104)
            db = (i - 103) / 2.0;
        // The first level that reaches the value wins, so a value between steps goes up: -73.5
        // gives level 2, which is -73 dB. Anything finite below -74 gives 1. Whole and half steps
        // are exact in a double, so no tolerance is needed.
        if (db >= d)
            return i;
    }
    // Reached only by values above 12 dB, which are held at the top level.
    return 127;
}
} // namespace

TEST_F(ShippedResources, EveryParameterListHasItsCountAndTheLevelTextsReadBack)
{
    const StringTable table("ParameterStrings");
    const auto& expected = vxtest::parameterListCounts();
    // Together with the count check in the loop, this also catches a list in the table that
    // parameterListCounts() does not name.
    EXPECT_EQ(table.getNumKeys(), static_cast<int>(expected.size()));
    for (const auto& [key, count] : expected)
    {
        SCOPED_TRACE(key.toStdString());
        ASSERT_EQ(table.getNumStrings(key), count);
        juce::StringArray texts;
        for (int i = 0; i < count; ++i)
        {
            const auto text = table.getString(key, static_cast<unsigned>(i));
            EXPECT_TRUE(text.isNotEmpty()) << "item " << i;
            texts.add(text);
        }
        EXPECT_EQ(table.getString(key, static_cast<unsigned>(count)), juce::String());
        // AmpLevel is left out because its levels 99 to 103 share 0 dB, so its texts cannot all
        // differ.
        if (key != "AmpLevel")
        {
            texts.removeDuplicates(false);
            EXPECT_EQ(texts.size(), count) << "every value reads differently";
        }
    }

    EXPECT_EQ(table.getString("OnOff", 0), "Off");
    EXPECT_EQ(table.getString("FxLfoKeySync", 1), "On");
    EXPECT_EQ(table.getString("FxDelay_0_1400", 0), "0 ms");
    EXPECT_EQ(table.getString("FxDelay_0_1400", 127), "1400 ms");
    EXPECT_EQ(table.getString("FxFreq_0_12000", 127), "12000 Hz");
    EXPECT_EQ(table.getString("AmpLevel", 0), "-inf dB");
    EXPECT_EQ(table.getString("AmpLevel", 1), "-74.0 dB");
    EXPECT_EQ(table.getString("AmpLevel", 101), "0.0 dB");
    EXPECT_EQ(table.getString("AmpLevel", 127), "+12.0 dB");
    // Takes each level to its text and back. Levels 99 to 103 come back as 101, the others as
    // themselves.
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(levelFromText(table.getString("AmpLevel", static_cast<unsigned>(i))),
                  i >= 99 && i <= 103 ? 101 : i)
            << "level " << i;
}

TEST_F(ShippedResources, EveryFontKeyIsThereWithAnInstalledTypeface)
{
    const auto installed = juce::Font::findAllTypefaceNames();
    const auto fonts = resource->LoadXml("FontInformations_MacOSX", "xml");
    ASSERT_NE(fonts, nullptr);
    FontManager manager;
    for (const auto& key : vxtest::fontKeys())
    {
        SCOPED_TRACE(key.toStdString());
        const auto* element = fonts->getChildByName(key);
        ASSERT_NE(element, nullptr);
        // Checked apart from the manager, because FontManager puts a fallback in place of a
        // missing typeface, and a fallback of the same name would hide the gap.
        EXPECT_TRUE(installed.contains(element->getStringAttribute("FontName")))
            << "scripts/setup installs it";
        EXPECT_GT(element->getDoubleAttribute("FontSize"), 5.0);
        EXPECT_EQ(manager.getFont(key).getTypefaceName(), element->getStringAttribute("FontName"));
    }
    // Each key was found above, so a higher count means an element that no key asks for, or one
    // that is there twice.
    EXPECT_EQ(fonts->getNumChildElements(), static_cast<int>(vxtest::fontKeys().size()));
}

TEST_F(ShippedResources, EveryManifestImageLoadsWithItsSizeAtEachDensity)
{
    for (const auto& entry : imagegen::getManifest())
    {
        SCOPED_TRACE(entry.key);
        for (const int density : imagegen::kDensities)
        {
            const auto image = resource->LoadImage(imagegen::imageName(entry, density), "png");
            ASSERT_TRUE(image.isValid()) << "density " << density;
            // The manifest gives sizes at density 1, so an entry 40 wide must load 80 wide at
            // density 2.
            EXPECT_EQ(image.getWidth(), entry.width * density);
            EXPECT_EQ(image.getHeight(), entry.height * density);
        }
        EXPECT_EQ(imagegen::imageName(entry, 2), juce::String(entry.key) + DoubleDensityImage::kKeySuffix)
            << "the name the editor loads";
        // The frames must share the height without a remainder: 640 rows in 10 frames give 64
        // each, while 645 would leave 5 over.
        EXPECT_EQ(entry.height % entry.frames, 0);
    }
    const auto* centre = imagegen::findImage("ParameterKnobCenter127");
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->frames, 127);
}

/** The mean difference, 0 to 1 over every channel, between an image and a
    double image averaged down by blocks of two by two pixels. */
double differenceFromAveraged(const juce::Image& single, const juce::Image& doubled)
{
    // The loops run over the single image and read up to column 2w - 1 and row 2h - 1 of the
    // other, so the caller must pass one at least twice as wide and high.
    const juce::Image::BitmapData one(single, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData two(doubled, juce::Image::BitmapData::readOnly);
    double sum = 0.0;
    for (int y = 0; y < single.getHeight(); ++y)
        for (int x = 0; x < single.getWidth(); ++x)
        {
            const auto expected = one.getPixelColour(x, y);
            float a = 0.0f;
            float r = 0.0f;
            float g = 0.0f;
            float b = 0.0f;
            for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
            {
                // Averaged with their weight: a transparent pixel's colour counts for nothing.
                const auto c = two.getPixelColour(2 * x + dx, 2 * y + dy);
                a += c.getFloatAlpha() / 4.0f;
                r += c.getFloatRed() * c.getFloatAlpha() / 4.0f;
                g += c.getFloatGreen() * c.getFloatAlpha() / 4.0f;
                b += c.getFloatBlue() * c.getFloatAlpha() / 4.0f;
            }
            // The single pixel's colour is weighted by its alpha too, so that both sides compare
            // alike. One opaque red pixel among three transparent ones averages to alpha 0.25 and
            // red 0.25, which equals a single pixel of full red at alpha 0.25.
            sum += std::abs(a - expected.getFloatAlpha()) +
                   std::abs(r - expected.getFloatRed() * expected.getFloatAlpha()) +
                   std::abs(g - expected.getFloatGreen() * expected.getFloatAlpha()) +
                   std::abs(b - expected.getFloatBlue() * expected.getFloatAlpha());
        }
    // Four channels per pixel are summed, so the division by four keeps the result within 0 to 1.
    // An image without pixels would divide by zero; the caller checks isValid() first.
    return sum / (4.0 * single.getWidth() * single.getHeight());
}

// The double image shows what the single one shows, only finer: a drawing
// that placed or sized anything in pixels rather than in the image's units
// would come out shifted or cut off at double density.
TEST_F(ShippedResources, EveryDoubleImageAveragedDownIsItsSingleImage)
{
    for (const auto& entry : imagegen::getManifest())
    {
        SCOPED_TRACE(entry.key);
        const auto single = resource->LoadImage(imagegen::imageName(entry, 1), "png");
        const auto doubled = resource->LoadImage(imagegen::imageName(entry, 2), "png");
        ASSERT_TRUE(single.isValid() && doubled.isValid());
        // Fatal, because with another width the two by two blocks would no longer lie over the
        // matching single pixels.
        ASSERT_EQ(doubled.getWidth(), 2 * single.getWidth());
        // Edges of text and curves land differently; today at most 0.03.
        EXPECT_LT(differenceFromAveraged(single, doubled), 0.06);
    }
}

TEST_F(ShippedResources, FrameworkTextsFitTheirBuffer)
{
    // Starts at a value that fails the check below if Load() leaves it untouched.
    int size = -1;
    char buffer[5120];
    const int read = resource->Load("GuiLocalizedStrings", "txt", buffer, sizeof(buffer), &size);
    EXPECT_GT(size, 0);
    EXPECT_LT(size, 5120);
    // Equal numbers show that the whole text arrived and was not cut at the end of the buffer.
    EXPECT_EQ(read, size);
    // The byte count is passed on, so the buffer needs no terminating zero. The false makes key
    // lookup respect case.
    const juce::LocalisedStrings strings(juce::String::createStringFromData(buffer, read), false);
    EXPECT_EQ(strings.getLanguageName(), "English");
}

TEST_F(ShippedResources, EveryTextHasWordsAndJoinedTextsReadRight)
{
    const auto strings = resource->LoadXml("LocalizableStrings", "xml");
    ASSERT_NE(strings, nullptr);
    juce::StringArray seen;
    // Walks the elements themselves, since a lookup by name would stop at the first of two equal
    // keys and never show the second.
    for (const auto* element : strings->getChildIterator())
    {
        const auto key = element->getTagName();
        EXPECT_FALSE(seen.contains(key)) << key << " twice";
        seen.add(key);
        EXPECT_TRUE(element->getStringAttribute("Text").trim().isNotEmpty()) << key << " has no text";
    }
    for (const auto& key : vxtest::composedTextKeys())
        EXPECT_TRUE(resource->hasLocalizedString(key)) << key;

    const auto text = [this](const char* key) { return resource->GetLocalizedString(key); };
    EXPECT_EQ(text("Common_Language"), "en");
    EXPECT_EQ(text("Common_ApplicationName"), "vexaGRAINBOX Editor");
    EXPECT_EQ(text("Command_Name_SamplePlayer_Play"), "Play");
    EXPECT_EQ(text("Command_Name_SamplePlayer_Stop"), "Stop");
    // The parts are joined with nothing between them, so the space before the bank letter must be
    // in the first text. The overwrite message below adds its own spaces, so its two parts must
    // not bring any.
    EXPECT_EQ(text("Communication_Status_AllBankReceive_Bank_Pre") + "C" +
                  text("Communication_Status_AllBankReceive_Bank_Post"),
              "Receiving bank C...");
    EXPECT_EQ(text("Communication_Status_BankWrite_Sample_Pre") + "C#4" +
                  text("Communication_Status_BankWrite_Sample_Post"),
              "Writing sample C#4...");
    EXPECT_EQ(text("ConfirmOverwrite_MessagePrefix") + " " + "Drums.vxgbx_bank" + " " +
                  text("ConfirmOverwrite_MessagePostfix"),
              "The file Drums.vxgbx_bank already exists. Do you want to overwrite it?");
    EXPECT_EQ(text("Command_Name_Edit_Undo") + " : " + text("UndoableAction_WaveEdit"), "Undo : Sample Edit");
    EXPECT_EQ(text("BankMemory_Receive_BankHeader") + "A", "Bank A");
    EXPECT_EQ(text("About_VersionPrefix") + "1.0.1", "Version 1.0.1");
    for (const auto* key :
         {"Error_UsbDeviceNotFound_Mac", "Error_UsbFailedToOpenDevice", "Error_UsbFailedToOpenUsbPort",
          "Error_UsbPortInvalid", "Error_UsbNotInstalledVeskDriver", "Error_FailedToStartApplication"})
        EXPECT_TRUE(resource->hasLocalizedString(juce::String(key) + "_Detail1")) << key;
    for (const auto& key : seen)
    {
        // The prefix also takes in the _Detail texts of these errors. Only the text is checked, so
        // a key may itself contain the word.
        if (key.startsWith("Error_Usb"))
        {
            EXPECT_FALSE(text(key.toRawUTF8()).containsIgnoreCase("driver")) << key;
        }
    }
}

TEST_F(ShippedResources, RefusedWritesSayTheDataDoesNotFitAndNothingWasWritten)
{
    // These keys end a write before anything is sent, because the editor's own
    // data needs more memory than the instrument has: the texts must say so and
    // not blame the instrument.
    for (const auto* key : {"Error_UsbFailedIllegalBankDataSize", "Error_UsbFailedIllegalBankSetSize",
                            "Error_UsbFailedIllegalSeqDataSize"})
    {
        const auto message = resource->GetLocalizedString(key);
        const auto detailKey = juce::String(key) + "_Detail1";
        // Checked before the text is fetched, so that a missing detail is reported as missing and
        // not as wrong wording.
        ASSERT_TRUE(resource->hasLocalizedString(detailKey)) << key;
        const auto detail = resource->GetLocalizedString(detailKey.toRawUTF8());
        EXPECT_TRUE(message.contains(" fit in the vexaGRAINBOX.")) << key << ": " << message;
        EXPECT_TRUE(detail.contains("memory") && detail.contains("nothing was written"))
            << key << ": " << detail;
        // Both texts are searched, so neither the message nor its detail may suggest that data
        // went out.
        for (const auto& text : {message, detail})
            EXPECT_FALSE(text.contains(" sent ")) << key << ": " << text;
    }
}
