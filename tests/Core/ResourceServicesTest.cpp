/*
 * Tests the string table, font lookup, image cache and free resource helpers against a temporary
 * folder that holds only what the test puts there. A test usually writes its files, calls
 * openResources() to create the CTBXResource singleton on that folder, then builds the reader it
 * checks. The readers take no resource argument, so the singleton is the state they share, and
 * TearDown() destroys it before the next test. One test leaves out openResources() to see what the
 * readers give without it.
 */
#include <gtest/gtest.h>

#include "common/Base/StringTable.h"
#include "common/Core/FontManager.h"
#include "common/Core/ImageResourceManager.h"
#include "common/Core/Utilities.h"
#include "library/tbx/CTBXResource.h"
#include "tests/Core/MessageTestSupport.h"

namespace
{
/** A resource folder of the test's own, read by a CTBXResource made for it. */
class ResourceServices : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.createDirectory()); }

    // The singleton outlives the fixture object, so it has to be destroyed here, before the folder
    // it reads from goes. This also runs after the test that created no instance.
    void TearDown() override
    {
        CTBXSingleton<CTBXResource>::DestroyInstance();
        m_folder.deleteRecursively();
    }

    void write(const juce::String& name, const juce::String& text)
    {
        // A failed write marks the test as failed, but ASSERT_TRUE returns only from this helper,
        // so the calling test runs on.
        ASSERT_TRUE(m_folder.getChildFile(name).replaceWithText(text));
    }

    void openResources()
    {
        // env lasts only until this function returns, so the instance has to take up the folder
        // while CreateInstance() runs.
        const vxtest::ScopedEnvironment env(CTBXResource::kEnvironmentVariable, m_folder.getFullPathName());
        CTBXSingleton<CTBXResource>::CreateInstance();
    }

    // This only picks an unused name; SetUp() creates the folder. googletest builds a new fixture
    // object for each test, so folders are not shared.
    const juce::File m_folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("res", "", false);
};
} // namespace

TEST_F(ResourceServices, StringTableGivesItemsByIndex)
{
    write("Params.xml",
          "<ParameterStrings>"
          "<OnOff><Item_0 Text=\"Off\"/><Item_1 Text=\"On\"/></OnOff>"
          "<Gaps><Item_0 Text=\"zero\"/><Item_2 Text=\"two\"/><Item_02 Text=\"bad\"/><Note/></Gaps>"
          "<Empty/>"
          "</ParameterStrings>");
    openResources();
    const StringTable table("Params");
    EXPECT_EQ(table.getNumKeys(), 3);
    EXPECT_EQ(table.getString("OnOff", 0), "Off");
    EXPECT_EQ(table.getString("OnOff", 1), "On");
    EXPECT_EQ(table.getString("OnOff", 2), juce::String()) << "past the last item";
    EXPECT_EQ(table.getString("Gaps", 1), juce::String());
    // Item_02 comes later and also reads as 2, but must not replace Item_2.
    EXPECT_EQ(table.getString("Gaps", 2), "two");
    // The count matches the child elements, Item_0, Item_2, Item_02 and Note, not the highest
    // index plus one, which would be 3. A loop up to it can therefore meet empty strings, as at
    // index 1.
    EXPECT_EQ(table.getNumStrings("Gaps"), 4);
    EXPECT_EQ(table.getNumStrings("Empty"), 0);
    EXPECT_EQ(table.getNumStrings("Missing"), 0);
    EXPECT_EQ(table.getString("Missing", 0), juce::String());

    const StringTable missing("NoSuchResource");
    EXPECT_EQ(missing.getNumKeys(), 0);
    EXPECT_EQ(missing.getString("OnOff", 0), juce::String());
}

TEST_F(ResourceServices, FontsFollowTheirElementsAndFallBack)
{
    write("FontInformations_MacOSX.xml",
          "<Fonts>"
          "<BoldItalic FontName=\"DejaVu Sans\" FontSize=\"11.5\" FontStyle=\"Bold Italic\"/>"
          "<Bold FontStyle=\"BOLD\"/>"
          "<Bare/>"
          "<NotInstalled FontName=\"No Such Typeface 1234\" FontSize=\"20\"/>"
          "<BadSize FontSize=\"-3\"/>"
          "</Fonts>");
    openResources();
    FontManager fonts;

    const auto boldItalic = fonts.getFont("BoldItalic");
    EXPECT_TRUE(boldItalic.isBold());
    EXPECT_TRUE(boldItalic.isItalic());
    EXPECT_FLOAT_EQ(boldItalic.getHeight(), 11.5f);
    EXPECT_EQ(boldItalic.getTypefaceName(), "DejaVu Sans");

    const auto bold = fonts.getFont("Bold");
    EXPECT_TRUE(bold.isBold());
    EXPECT_FALSE(bold.isItalic());

    // No attributes, no element and a negative size all end in the same default font.
    for (const auto* key : {"Bare", "Missing", "BadSize"})
    {
        SCOPED_TRACE(key);
        const auto font = fonts.getFont(key);
        EXPECT_FLOAT_EQ(font.getHeight(), 15.0f);
        EXPECT_EQ(font.getStyleFlags(), juce::Font::plain);
        EXPECT_EQ(font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    }

    // Only the typeface is replaced when it is not installed; the size of 20 from the element
    // stays.
    const auto fallback = fonts.getFont("NotInstalled");
    EXPECT_EQ(fallback.getTypefaceName(), "DejaVu Sans");
    EXPECT_FLOAT_EQ(fallback.getHeight(), 20.0f);
}

TEST_F(ResourceServices, WithoutResourcesTheDefaultsStand)
{
    FontManager fonts;
    const auto font = fonts.getFont("AboutVersion");
    EXPECT_FLOAT_EQ(font.getHeight(), 15.0f);
    EXPECT_EQ(font.getStyleFlags(), juce::Font::plain);
    const auto free = getFontByKey("AboutVersion");
    EXPECT_FLOAT_EQ(free.getHeight(), 15.0f);

    ImageResourceManager images;
    EXPECT_FALSE(images.getImage("ParameterKnob").isValid());
    EXPECT_EQ(images.getNumLoadAttempts(), 0);
    EXPECT_FALSE(createPngImage("ParameterKnob").isValid());
    // Because a missing text comes back as its key, only hasLocalizedString() can tell the two
    // apart.
    EXPECT_EQ(getLocalizedString("Button_Ok"), "Button_Ok") << "without resources the key itself";
    EXPECT_FALSE(hasLocalizedString("Button_Ok"));
}

TEST_F(ResourceServices, ImagesAreCachedAndFailedLoadsTriedAgain)
{
    openResources();
    ImageResourceManager images;
    EXPECT_FALSE(images.getImage("Knob").isValid());
    EXPECT_FALSE(images.getImage("Knob").isValid());
    EXPECT_EQ(images.getNumLoadAttempts(), 2) << "a failed load is not kept";

    juce::Image knob(juce::Image::ARGB, 4, 8, true);
    juce::MemoryOutputStream png;
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(knob, png));
    // The file appears after two failed loads, so the third attempt succeeds only if neither
    // failure was remembered.
    ASSERT_TRUE(m_folder.getChildFile("Knob.png").replaceWithData(png.getData(), png.getDataSize()));

    const auto loaded = images.getImage("Knob");
    ASSERT_TRUE(loaded.isValid());
    EXPECT_EQ(loaded.getHeight(), 8);
    EXPECT_EQ(images.getNumLoadAttempts(), 3);
    // With the file gone, a valid image can come only from the cache, and the attempt count has to
    // stay at 3.
    m_folder.getChildFile("Knob.png").deleteFile();
    EXPECT_TRUE(images.getImage("Knob").isValid()) << "kept after the first successful load";
    EXPECT_EQ(images.getNumLoadAttempts(), 3);
}
