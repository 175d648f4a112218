#include <gtest/gtest.h>

#include "library/tbx/SafeFileWriter.h"
#include "tests/support/ScopedFileSizeLimit.h"

namespace
{
/** A new, empty folder of this test's own: test programs of other builds may
    run at the same time on the same machine. */
juce::File makeFolder(const juce::String& name)
{
    const auto folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile(name, "");
    EXPECT_TRUE(folder.createDirectory());
    return folder;
}
} // namespace

TEST(SafeFileWriter, AWriteCutShortByTheFileSizeLimitKeepsTheOldFile)
{
    // Unsynced, the stream empties its buffer only when it closes, where a
    // short write is not reported either.
    for (const auto sync : {SafeFileWriter::Sync::toDisk, SafeFileWriter::Sync::none})
    {
        const auto what = sync == SafeFileWriter::Sync::none ? "unsynced" : "synced";
        const auto folder = makeFolder("safewrite");
        const auto target = folder.getChildFile("data.bin");
        ASSERT_TRUE(target.replaceWithText("the good old content"));

        // Many small writes, so that the short write happens while the stream
        // empties its buffer, where it goes unreported.
        const auto writer = [](juce::OutputStream& out)
        {
            for (int i = 0; i < 4096; ++i)
                if (!out.writeInt(i))
                    return false;
            return true;
        };

        bool written = true;
        {
            const vxtest::ScopedFileSizeLimit limit(6000);
            ASSERT_TRUE(limit.isLimited());
            written = SafeFileWriter::write(target, writer, 1024, sync);
        }

        EXPECT_FALSE(written) << what;
        EXPECT_EQ(target.loadFileAsString(), "the good old content") << what;
        juce::Array<juce::File> files;
        folder.findChildFiles(files, juce::File::findFiles, false, "*");
        EXPECT_EQ(files.size(), 1) << what << ": the sibling is removed";

        ASSERT_TRUE(SafeFileWriter::write(target, writer, 1024, sync)) << what;
        EXPECT_EQ(target.getSize(), 4096 * 4) << what;
        files.clear();
        folder.findChildFiles(files, juce::File::findFiles, false, "*");
        EXPECT_EQ(files.size(), 1) << what << ": the old file is gone";
        folder.deleteRecursively();
    }
}

TEST(SafeFileWriter, ReplacePutsTheFileInPlaceWithOrWithoutAnOldOne)
{
    const auto folder = makeFolder("replace");
    for (const auto sync : {SafeFileWriter::Sync::toDisk, SafeFileWriter::Sync::none})
        for (const bool oldOne : {false, true})
        {
            const auto source = folder.getChildFile("new");
            const auto target = folder.getChildFile("target");
            ASSERT_TRUE(source.replaceWithText("new content"));
            if (oldOne)
            {
                ASSERT_TRUE(target.replaceWithText("old content"));
            }
            EXPECT_TRUE(SafeFileWriter::replace(source, target, sync));
            EXPECT_EQ(target.loadFileAsString(), "new content");
            EXPECT_FALSE(source.exists());
            EXPECT_FALSE(SafeFileWriter::replace(folder.getChildFile("missing"), target, sync));
            EXPECT_EQ(target.loadFileAsString(), "new content") << "a failed replace changes nothing";
            ASSERT_TRUE(target.deleteFile());
        }
    folder.deleteRecursively();
}

TEST(SafeFileWriter, AWriteRemovesOnlyTheSiblingsThatAnEarlierRunLeftBehind)
{
    const auto folder = makeFolder("stale");
    const auto target = folder.getChildFile("song.vxb");
    const auto anHourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours(1);
    const auto make = [&](const juce::String& name, bool stale)
    {
        const auto file = folder.getChildFile(name);
        EXPECT_TRUE(file.replaceWithText("left"));
        if (stale)
        {
            EXPECT_TRUE(file.setLastModificationTime(anHourAgo));
        }
        return file;
    };
    const struct
    {
        juce::String name;
        bool stale;
        bool removed;
    } cases[] = {
        {".song.vxb.tmp", true, true},   {".song.vxb2.tmp", true, true},  {".song.vxb_3.tmp", true, true},
        {".song.vxb.tmp", false, false}, {".song.vxbx.tmp", true, false}, {".song.vxb2x.tmp", true, false},
        {".other.vxb.tmp", true, false}, {"song.vxb.tmp", true, false},   {".song.vxb.tmp.keep", true, false},
    };
    for (const auto& c : cases)
    {
        folder.deleteRecursively();
        ASSERT_TRUE(folder.createDirectory());
        const auto left = make(c.name, c.stale);
        EXPECT_TRUE(
            SafeFileWriter::write(target, [](juce::OutputStream& out) { return out.write("new", 3); }));
        EXPECT_EQ(left.existsAsFile(), !c.removed) << c.name << (c.stale ? " (stale)" : " (this run's)");
        EXPECT_EQ(target.loadFileAsString(), "new");
    }
}

TEST(SafeFileWriter, LongAndUnusualNamesAreWrittenAndWhatACrashLeftIsRemoved)
{
    const auto folder = makeFolder("names");
    const auto anHourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours(1);
    // 255 bytes is the longest name; one is of three-byte characters. Commas
    // and semicolons separate patterns in a folder search.
    const auto threeBytes = juce::String::fromUTF8("\xe9\x9f\xb3");
    const juce::String names[] = {juce::String::repeatedString("a", 200) + ".vxb",
                                  juce::String::repeatedString("b", 247) + ".vxb",
                                  juce::String::repeatedString("c", 251) + ".vxb",
                                  juce::String::repeatedString(threeBytes, 83) + ".vxb",
                                  "Drums, take 2.vxb",
                                  "kit;live.vxb",
                                  "what?*.vxb"};
    // Written in place: juce's own replacement also writes a longer sibling.
    const auto put = [](const juce::File& file, const char* text)
    {
        file.deleteFile();
        juce::FileOutputStream out(file);
        return out.openedOk() && out.writeText(text, false, false, nullptr);
    };
    const auto filesIn = [&folder]
    {
        juce::Array<juce::File> files;
        folder.findChildFiles(files, juce::File::findFiles, false, "*");
        return files;
    };
    for (const auto& name : names)
    {
        SCOPED_TRACE(static_cast<int>(name.getNumBytesAsUTF8()));
        ASSERT_LE(name.getNumBytesAsUTF8(), 255u);
        const auto target = folder.getChildFile(name);
        ASSERT_TRUE(put(target, "old"));
        juce::File sibling;
        EXPECT_TRUE(SafeFileWriter::write(target,
                                          [&](juce::OutputStream& out)
                                          {
                                              for (const auto& file : filesIn())
                                                  if (file != target)
                                                      sibling = file;
                                              return out.write("new", 3);
                                          }));
        EXPECT_EQ(target.loadFileAsString(), "new");
        EXPECT_EQ(filesIn().size(), 1);

        // What a write cut off by a crash left is removed by the next one.
        ASSERT_NE(sibling, juce::File());
        ASSERT_TRUE(put(sibling, "left"));
        ASSERT_TRUE(sibling.setLastModificationTime(anHourAgo));
        EXPECT_TRUE(
            SafeFileWriter::write(target, [](juce::OutputStream& out) { return out.write("newer", 5); }));
        EXPECT_EQ(target.loadFileAsString(), "newer");
        EXPECT_EQ(filesIn().size(), 1);
        folder.deleteRecursively();
        ASSERT_TRUE(folder.createDirectory());
    }
    folder.deleteRecursively();
}
