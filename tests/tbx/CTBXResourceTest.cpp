/*
 * Exercises CTBXResource against real files on disk. Each fixture test writes its files into a
 * temporary folder first and only then calls open(), which points the environment variable at that
 * folder and creates the singleton. That instance is shared by the whole process, so TearDown
 * releases it before the folder is deleted, and a test that wants a fresh one must destroy the old
 * one first. The last lookup case is also run a second time in a child process, started by name
 * from another directory.
 */
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>

#include "library/tbx/CTBXResource.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/StartedProcess.h"

namespace
{
/** A resource folder of its own, used by a CTBXResource made for the test. */
class ResourceFolder : public testing::Test
{
protected:
    // A fatal failure here keeps googletest from running the test body, so no test goes on without
    // its folder.
    void SetUp() override { ASSERT_TRUE(m_folder.createDirectory()); }

    // Runs even when an ASSERT has left the test body early, so the instance and the folder do not
    // leak into the next test.
    void TearDown() override
    {
        // Pairs with the one create in open(). Where a test never got that far, the count is zero
        // and the call does nothing.
        CTBXSingleton<CTBXResource>::DestroyInstance();
        // Holds only if creates and destroys were balanced. A count left over would hand the next
        // test this old instance, still tied to a deleted folder.
        EXPECT_EQ(CTBXSingleton<CTBXResource>::sm_pInstance, nullptr);
        m_folder.deleteRecursively();
    }

    // The text goes out as UTF-8 without a byte order mark and with its line endings untouched, so
    // "0123456789" makes exactly ten bytes. A failed ASSERT returns from this helper only; the
    // calling test is marked as failed but continues.
    void write(const juce::String& fileName, const juce::String& text)
    {
        ASSERT_TRUE(m_folder.getChildFile(fileName).replaceWithText(text, false, false, nullptr));
    }

    // Fills the file with zero bytes, which neither an XML parser nor an image decoder accepts.
    void writeBytes(const juce::String& fileName, int size)
    {
        juce::MemoryBlock bytes(static_cast<size_t>(size), true);
        ASSERT_TRUE(m_folder.getChildFile(fileName).replaceWithData(bytes.getData(), bytes.getSize()));
    }

    // Adds one to the singleton's count, so a test calls it once per destroy. The environment
    // object lives only until the return, which means the folder has to be picked while
    // CreateInstance runs.
    CTBXResource& open()
    {
        const vxtest::ScopedEnvironment env(CTBXResource::kEnvironmentVariable, m_folder.getFullPathName());
        return *CTBXSingleton<CTBXResource>::CreateInstance();
    }

    // Googletest builds a new fixture for each test, so the name is picked anew each time. If
    // "resources" is already taken, a number is added to it. Nothing exists on disk until SetUp
    // creates the folder.
    const juce::File m_folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                    .getNonexistentChildFile("resources", "", false);
};
} // namespace

TEST_F(ResourceFolder, LoadReportsSizesAndReadsAtMostTheLimit)
{
    write("empty.bin", "");
    write("ten.txt", "0123456789");
    auto& resource = open();

    // Starts at a value that no case expects, so the checks prove that Load wrote to it.
    int size = 123;
    // A missing and an empty file both return 0; only the size tells them apart, -1 against 0.
    EXPECT_EQ(resource.Load("missing", "bin", nullptr, 0, &size), 0);
    EXPECT_EQ(size, -1);
    EXPECT_EQ(resource.Load("empty", "bin", nullptr, 0, &size), 0);
    EXPECT_EQ(size, 0);

    char buffer[16] = {};
    // The return value is the number of bytes copied, held to the limit of 4, while size still
    // reports the whole file, 10.
    EXPECT_EQ(resource.Load("ten", "txt", buffer, 4, &size), 4);
    EXPECT_EQ(size, 10);
    // Takes one character more than was asked for. Had Load written past its limit, the fifth
    // would be '4'; as it is still zero, the string ends at "0123".
    EXPECT_EQ(juce::String(buffer, 5), juce::String("0123") + juce::String::charToString(0));
    // The size pointer is optional, and a limit above the file's length copies just the ten bytes
    // there are.
    EXPECT_EQ(resource.Load("ten", "txt", buffer, 16, nullptr), 10);

    EXPECT_EQ(resource.GetFullPath("ten", "txt"), m_folder.getChildFile("ten.txt").getFullPathName());
    EXPECT_EQ(resource.GetFullPath("missing", "txt"), juce::String());
    EXPECT_EQ(resource.Load("../ten", "txt", buffer, 16, &size), 0)
        << "names stay inside the resource folder";
    EXPECT_EQ(size, -1);
}

TEST_F(ResourceFolder, TheScratchBufferOnlyGrows)
{
    writeBytes("ten.bin", 10);
    writeBytes("five.bin", 5);
    auto& resource = open();

    // Parsing fails, but the ten bytes had to be read first, so the buffer now holds 10. The
    // five-byte file after it needs less and must leave the capacity at 10.
    EXPECT_EQ(resource.LoadXml("ten", "bin"), nullptr) << "not XML";
    EXPECT_EQ(resource.getBufferCapacity(), 10);
    EXPECT_FALSE(resource.LoadImage("five", "bin").isValid()) << "not an image";
    EXPECT_EQ(resource.getBufferCapacity(), 10);
    resource.DisposeBuffer();
    EXPECT_EQ(resource.getBufferCapacity(), 0);
}

TEST_F(ResourceFolder, LocalizedStringsKeepBlanksAndTheFirstEntryWins)
{
    // The UTF-8 wrapper is there for the last entry: juce::String expects plain char pointers to
    // hold ASCII, and \xc3\xa9 are the two bytes of a single letter.
    write("LocalizableStrings.xml", juce::CharPointer_UTF8("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                           "<Anything>\n"
                                                           "  <Status_Pre Text=\"Receiving bank \"/>\n"
                                                           "  <Status_Post Text=\" of 8 &amp; more &lt;\"/>\n"
                                                           "  <NoText Other=\"x\"/>\n"
                                                           "  <Twice Text=\"first\"/>\n"
                                                           "  <Twice Text=\"second\"/>\n"
                                                           "  <Unicode Text=\"caf\xc3\xa9\"/>\n"
                                                           "</Anything>\n"));
    auto& resource = open();

    ASSERT_TRUE(resource.hasLocalizedStrings());
    // The texts are parts of a sentence, so the blank that ends the first and the one that starts
    // the second must survive parsing. The entities must come out as & and <.
    EXPECT_EQ(resource.GetLocalizedString("Status_Pre") + "A" + resource.GetLocalizedString("Status_Post"),
              "Receiving bank A of 8 & more <");
    // An element without a Text attribute still counts as a key. Its text is empty just like that
    // of a missing key, so only hasLocalizedString can tell the two apart.
    EXPECT_TRUE(resource.hasLocalizedString("NoText"));
    EXPECT_EQ(resource.GetLocalizedString("NoText"), juce::String());
    EXPECT_EQ(resource.GetLocalizedString("Twice"), "first");
    EXPECT_EQ(resource.GetLocalizedString("Unicode"), juce::String(juce::CharPointer_UTF8("caf\xc3\xa9")));
    EXPECT_FALSE(resource.hasLocalizedString("Missing"));
    EXPECT_EQ(resource.GetLocalizedString("Missing"), juce::String());
    // Blanks and '!' cannot occur in an XML element name, so no entry could match; the lookup must
    // still return an empty text.
    EXPECT_EQ(resource.GetLocalizedString("not a key!"), juce::String());
}

TEST_F(ResourceFolder, LookupsFromManyThreadsAgree)
{
    // Builds keys Key_0 to Key_199, each with a text that holds its own number, so an answer meant
    // for another key is noticed.
    juce::String xml = "<LocalizableStrings>";
    for (int i = 0; i < 200; ++i)
        xml << "<Key_" << i << " Text=\"text " << i << "\"/>";
    write("LocalizableStrings.xml", xml + "</LocalizableStrings>");
    auto& resource = open();

    // The threads only count mismatches, here in an atomic; the one expectation is made after they
    // have ended.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&resource, &wrong]
            {
                // With four threads this comes to 4 * 50 * 200 = 40,000 lookups on the one shared
                // instance.
                for (int round = 0; round < 50; ++round)
                    for (int i = 0; i < 200; ++i)
                        if (resource.GetLocalizedString("Key_" + juce::String(i)) !=
                            "text " + juce::String(i))
                            ++wrong;
            });
    // Joining has to come before the locals go out of scope: the lambdas refer to them, and
    // destroying a joinable std::thread ends the program.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(ResourceFolder, MissingOrMalformedStringsGiveEmptyTexts)
{
    // Broken is never closed, so the document is not well formed. It is refused as a whole, and
    // even the entry that could be read on its own is not found.
    write("LocalizableStrings.xml", "<LocalizableStrings><Broken Text=\"x\"></LocalizableStrings>");
    auto& resource = open();
    EXPECT_FALSE(resource.hasLocalizedStrings());
    EXPECT_FALSE(resource.hasLocalizedString("Broken"));
    EXPECT_EQ(resource.GetLocalizedString("Broken"), juce::String());
}

TEST_F(ResourceFolder, ImagesDecodeFromPng)
{
    // Width and height differ, so swapping them would show. PNG is lossless, which allows the
    // exact colour comparison below.
    juce::Image image(juce::Image::ARGB, 3, 5, true);
    image.setPixelAt(1, 2, juce::Colours::red);
    juce::MemoryOutputStream png;
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, png));
    ASSERT_TRUE(m_folder.getChildFile("Dot.png").replaceWithData(png.getData(), png.getDataSize()));
    auto& resource = open();

    const auto loaded = resource.LoadImageTBX("Dot", "png");
    ASSERT_TRUE(loaded.isValid());
    EXPECT_EQ(loaded.getWidth(), 3);
    EXPECT_EQ(loaded.getHeight(), 5);
    EXPECT_EQ(loaded.getPixelAt(1, 2).getARGB(), juce::Colours::red.getARGB());
    EXPECT_FALSE(resource.LoadImage("Missing", "png").isValid());
}

TEST_F(ResourceFolder, ImagesLoadedFromManyThreadsAreWhole)
{
    // Pictures of different sizes, so that one load's scratch buffer would
    // be reallocated or overwritten under another's feet.
    const auto colourAt = [](int x, int y)
    { return 0xff000000u | (static_cast<juce::uint32>(x) * 7919u + static_cast<juce::uint32>(y) * 104729u); };
    for (int n = 0; n < 4; ++n)
    {
        // The sides are 40, 100, 160 and 220 pixels.
        const int side = 40 + 60 * n;
        juce::Image image(juce::Image::RGB, side, side, false);
        // In the largest picture the colour sum can pass 24 bits (x and y of 219 give 24,669,912),
        // but the OR in colourAt keeps the alpha byte at 0xff, as an RGB image reports it.
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                image.setPixelAt(x, y, juce::Colour(colourAt(x, y)));
        juce::MemoryOutputStream png;
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, png));
        ASSERT_TRUE(m_folder.getChildFile("Picture" + juce::String(n) + ".png")
                        .replaceWithData(png.getData(), png.getDataSize()));
    }
    auto& resource = open();

    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&resource, &wrong, &colourAt, t]
            {
                for (int round = 0; round < 40; ++round)
                {
                    // In any given round the four threads ask for four different pictures; thread
                    // 1 in round 3 takes picture 0.
                    const int n = (t + round) % 4;
                    const auto image = resource.LoadImage("Picture" + juce::String(n), "png");
                    // The colour at 13, 17 is the same in all four pictures, because colourAt
                    // knows only the position. The width shows that the right picture came back,
                    // the pixel that its contents are intact.
                    if (!image.isValid() || image.getWidth() != 40 + 60 * n ||
                        image.getPixelAt(13, 17).getARGB() != colourAt(13, 17))
                        ++wrong;
                }
            });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(ResourceFolder, TheEnvironmentFolderWinsOverTheOneBesideTheProgram)
{
    const auto besideProgram =
        juce::File::getSpecialLocation(juce::File::hostApplicationPath).getSiblingFile("Resources");
    besideProgram.deleteRecursively(); // only this test makes it; a crashed run may have left it
    ASSERT_TRUE(besideProgram.createDirectory());
    besideProgram.getChildFile("LocalizableStrings.xml").replaceWithText("<L><Where Text=\"beside\"/></L>");
    write("LocalizableStrings.xml", "<L><Where Text=\"environment\"/></L>");

    {
        auto& resource = open();
        EXPECT_EQ(resource.getResourceFolder(), m_folder);
        EXPECT_EQ(resource.GetLocalizedString("Where"), "environment");
        // Without this, the next CreateInstance would return the same object with the folder it
        // already chose, and the cases below would test nothing new.
        CTBXSingleton<CTBXResource>::DestroyInstance();
    }
    {
        const vxtest::ScopedEnvironment unset(CTBXResource::kEnvironmentVariable, {});
        auto* resource = CTBXSingleton<CTBXResource>::CreateInstance();
        EXPECT_EQ(resource->getResourceFolder(), besideProgram);
        EXPECT_EQ(resource->GetLocalizedString("Where"), "beside");
        CTBXSingleton<CTBXResource>::DestroyInstance();
    }
    {
        const vxtest::ScopedEnvironment missing(CTBXResource::kEnvironmentVariable,
                                                "/nonexistent/vxgbx-resources");
        auto* resource = CTBXSingleton<CTBXResource>::CreateInstance();
        EXPECT_EQ(resource->getResourceFolder(), besideProgram) << "a missing folder is skipped";
        CTBXSingleton<CTBXResource>::DestroyInstance();
    }
    // From here on neither place offers a folder, so the last case sees an instance without
    // resources. That instance is left for TearDown to release.
    besideProgram.deleteRecursively();

    const vxtest::ScopedEnvironment unset(CTBXResource::kEnvironmentVariable, {});
    auto* resource = CTBXSingleton<CTBXResource>::CreateInstance();
    EXPECT_EQ(resource->getResourceFolder(), juce::File());
    EXPECT_FALSE(resource->hasLocalizedStrings());
    int size = 0;
    EXPECT_EQ(resource->Load("LocalizableStrings", "xml", nullptr, 0, &size), 0);
    EXPECT_EQ(size, -1);
}

// A desktop starts the program by name: it is found through PATH and knows
// only that name, not its folder. The case above, run so from another folder,
// must still find the folder beside the program.
TEST(ResourceFolderOfTheProgram, IsFoundWhenTheProgramIsStartedByNameFromAnotherFolder)
{
    const auto program = juce::File::getSpecialLocation(juce::File::hostApplicationPath);
    const auto elsewhere =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("elsewhere", "");
    ASSERT_TRUE(elsewhere.createDirectory());
    juce::String output;
    // The env call leaves only the program's folder in PATH, so the shell needs its absolute path.
    // The "sh" after the script becomes $0, making the folder $1, the bare name $2 and the filter
    // $3. Passing them as arguments keeps blanks in paths intact, and exec makes the exit status
    // the program's own.
    const int status = vxtest::StartedProcess::run(
        {"/usr/bin/env", "PATH=" + program.getParentDirectory().getFullPathName(), "/bin/sh", "-c",
         "cd \"$1\" && exec \"$2\" --gtest_filter=\"$3\"", "sh", elsewhere.getFullPathName(),
         program.getFileName(), "ResourceFolder.TheEnvironmentFolderWinsOverTheOneBesideTheProgram"},
        120000, &output);
    elsewhere.deleteRecursively();
    EXPECT_EQ(status, 0) << output;
    // Googletest also exits with 0 when a filter matches nothing, so the status alone would not
    // show that the test ran.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output;
}

TEST_F(ResourceFolder, DeeplyNestedDocumentsAreRefusedAndSixtyLevelsRead)
{
    // The root counts as the first level, so depth 60 means the root and 59 nested elements. Item
    // comes directly under the root and ahead of the nesting, where it can be reached in any
    // document that is accepted.
    const auto nested = [](const char* root, int depth)
    {
        std::string text = std::string("<") + root + "><Item Key=\"Deep\" Value=\"found\"/>";
        for (int i = 0; i < depth - 1; ++i)
            text += "<n>";
        for (int i = 0; i < depth - 1; ++i)
            text += "</n>";
        return juce::String(text + "</" + root + ">");
    };
    write("Deep.xml", nested("Document", 20000));
    write("Sixty.xml", nested("Document", 60));
    // The strings file gets the same depth, to show that the limit also holds for the document
    // read on the instance's own account.
    write("LocalizableStrings.xml", nested("LocalizableStrings", 20000));
    auto& resource = open();
    EXPECT_EQ(resource.LoadXml("Deep", "xml"), nullptr);
    const auto sixty = resource.LoadXml("Sixty", "xml");
    // Must be fatal, since the next line dereferences the pointer.
    ASSERT_NE(sixty, nullptr);
    EXPECT_EQ(sixty->getChildByName("Item")->getStringAttribute("Value"), "found");
    EXPECT_FALSE(resource.hasLocalizedStrings()) << "the strings fall back to empty texts";
}
