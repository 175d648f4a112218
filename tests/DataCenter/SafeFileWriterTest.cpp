/*
 * Drives SafeFileWriter on real files and checks, after a save, what the target holds and what
 * else is left in its folder. New content goes to a sibling file before it takes the target's
 * place, so a failed save must keep the old content and a finished one must leave no sibling. Each
 * test works in a folder of its own from makeFolder(), so the tests share no files and need no
 * order. The last test starts this same program again under strace through runBounded() and reads
 * the opens back with pathOpensIn().
 */
#include <gtest/gtest.h>

#include "library/tbx/SafeFileWriter.h"
#include "tests/support/RunAsUser.h"
#include "tests/support/ScopedFileSizeLimit.h"
#include "tests/support/StartedProcess.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace
{
/** A new, empty folder of this test's own: test programs of other builds may
    run at the same time on the same machine. */
juce::File makeFolder(const juce::String& name)
{
    // Adds a number to the name when a file or folder of that name is there already.
    const auto folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile(name, "");
    // EXPECT and not ASSERT, because a failed ASSERT returns without a value, which does not
    // compile in a function that returns a file.
    EXPECT_TRUE(folder.createDirectory());
    return folder;
}

/** Runs a program and waits for its end, at most timeoutSeconds, after
    which it is ended; its exit status. */
int runBounded(const juce::StringArray& command, int timeoutSeconds)
{
    return vxtest::StartedProcess::run(command, timeoutSeconds * 1000);
}

/** One open of the path walk, as strace shows it. */
struct TracedOpen
{
    juce::String name;
    // The open carried O_DIRECTORY, so it could succeed only on a folder.
    bool asFolder = false;
    bool notAFolder = false; ///< it failed with ENOTDIR
};

/** The path opens (O_PATH) of a trace, in their order. */
std::vector<TracedOpen> pathOpensIn(const juce::File& trace)
{
    juce::StringArray lines;
    trace.readLines(lines);
    std::vector<TracedOpen> opens;
    for (const auto& line : lines)
    {
        // The bracket in "openat(" keeps openat2 lines out, and O_PATH leaves out the opens that
        // read or write a file's content.
        if (!line.contains("openat(") || !line.contains("O_PATH"))
            continue;
        // A line such as openat(5, "way", O_PATH|O_DIRECTORY) = -1 ENOTDIR (Not a directory) gives
        // the name way with both flags true. The name ends at the next quote, the open flags at
        // the first closing bracket, and the result is what follows the last ") = ".
        const auto name =
            line.fromFirstOccurrenceOf("\"", false, false).upToFirstOccurrenceOf("\"", false, false);
        const auto flags =
            line.fromFirstOccurrenceOf("\", ", false, false).upToFirstOccurrenceOf(")", false, false);
        const auto result = line.fromLastOccurrenceOf(") = ", false, false);
        opens.push_back({name, flags.contains("O_DIRECTORY"), result.contains("ENOTDIR")});
    }
    return opens;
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
            // 4096 integers of four bytes are 16384 bytes, far more than the 6000 that the limit
            // below lets a file hold. A refused write is passed on as false; one that only fails
            // later has to be noticed by SafeFileWriter itself.
            for (int i = 0; i < 4096; ++i)
                if (!out.writeInt(i))
                    return false;
            return true;
        };

        bool written = true;
        {
            // The limit is held in a block of its own, so that it ends before the second write
            // further down, which needs the full 16384 bytes.
            const vxtest::ScopedFileSizeLimit limit(6000);
            ASSERT_TRUE(limit.isLimited());
            written = SafeFileWriter::write(target, writer, 1024, sync);
        }

        EXPECT_FALSE(written) << what;
        EXPECT_EQ(target.loadFileAsString(), "the good old content") << what;
        juce::Array<juce::File> files;
        // The search does not ask to ignore hidden files, so a sibling whose name starts with a
        // dot is counted too, and a count of 1 means the target alone.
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
            // The source is missing while the target exists: the call must report failure and must
            // not have removed the target on the way.
            EXPECT_FALSE(SafeFileWriter::replace(folder.getChildFile("missing"), target, sync));
            EXPECT_EQ(target.loadFileAsString(), "new content") << "a failed replace changes nothing";
            // The next round may be the one without an old file, and it would not be that if this
            // target stayed.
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
    // A name is taken for a leftover when it is a dot, the target's name, nothing or a number with
    // or without an underscore before it, and .tmp at the very end. Age decides as well:
    // .song.vxb.tmp appears twice, removed when an hour old and kept when just made, since a fresh
    // one may belong to a write still going on. A letter in place of the number, as in
    // .song.vxbx.tmp, could be the sibling of another file and is kept.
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
        // Starts each case from an empty folder, so that a file kept in one case is not there in
        // the next.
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
    // A dot in front and .tmp behind add five bytes. The first name has 204 bytes and still fits
    // with them (209); the second has 251 and would reach 256, one too many, so its sibling needs
    // a shorter name. The fourth has 83 * 3 + 4 = 253 bytes, and a cut at any byte could split one
    // of its characters. The question mark and the star in the last are wildcards in a folder
    // search.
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
        // FileOutputStream opens an existing file at its end, so without this the text would be
        // added to the old content.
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
                                              // While the writer runs, the folder holds the target
                                              // and the sibling being written, so the file that is
                                              // not the target is the sibling. This finds its name
                                              // without the test knowing how long names are
                                              // shortened.
                                              for (const auto& file : filesIn())
                                                  if (file != target)
                                                      sibling = file;
                                              return out.write("new", 3);
                                          }));
        EXPECT_EQ(target.loadFileAsString(), "new");
        EXPECT_EQ(filesIn().size(), 1);

        // What a write cut off by a crash left is removed by the next one.
        ASSERT_NE(sibling, juce::File());
        // The sibling went away with the finished write, so it is made again under the same name
        // and dated back an hour to count as a leftover.
        ASSERT_TRUE(put(sibling, "left"));
        ASSERT_TRUE(sibling.setLastModificationTime(anHourAgo));
        EXPECT_TRUE(
            SafeFileWriter::write(target, [](juce::OutputStream& out) { return out.write("newer", 5); }));
        EXPECT_EQ(target.loadFileAsString(), "newer");
        // One file means that both the leftover and this write's own sibling are gone.
        EXPECT_EQ(filesIn().size(), 1);
        folder.deleteRecursively();
        ASSERT_TRUE(folder.createDirectory());
    }
    folder.deleteRecursively();
}

// Every name on the way to the file is opened as a folder, and opened again
// as it is when it is none, to see whether it is a link to follow.
TEST(SafeFileWriter, APathIsWalkedThroughLinksToFoldersAndToTheFile)
{
    const auto folder = makeFolder("walk");
    const auto real = folder.getChildFile("real");
    // The destination is stored in the link as given, so a relative one is resolved from the
    // folder that holds the link, not from the working directory. True means that the link was
    // made.
    const auto link = [&folder](const juce::String& name, const juce::String& destination) {
        return ::symlink(destination.toRawUTF8(), folder.getChildFile(name).getFullPathName().toRawUTF8()) ==
               0;
    };
    ASSERT_TRUE(real.getChildFile("sub").createDirectory());
    ASSERT_TRUE(real.getChildFile("old.txt").replaceWithText("old"));
    ASSERT_TRUE(folder.getChildFile("plain.txt").replaceWithText("plain"));
    ASSERT_TRUE(link("relative", "real"));
    ASSERT_TRUE(link("absolute", real.getFullPathName()));
    ASSERT_TRUE(link("chain", "relative"));
    ASSERT_TRUE(link("deeper", "relative/sub"));
    ASSERT_TRUE(link("file.link", "real/old.txt"));
    ASSERT_TRUE(link("new.link", "chain/new.txt"));
    ASSERT_TRUE(link("to-file", "plain.txt"));
    ASSERT_TRUE(link("dangling", "gone"));
    ASSERT_TRUE(link("loop1", "loop2"));
    ASSERT_TRUE(link("loop2", "loop1"));
    using Outcome = SafeFileWriter::Outcome;
    // The path new.link goes to chain/new.txt, chain to relative and relative to real, so the save
    // creates real/new.txt although the link's end did not exist before. In relative/../file.link
    // the two dots lead back to the folder whether they are resolved as text or through the link,
    // because real lies directly in it. The failing cases are a file, a missing name or a loop
    // where a folder is needed, and chain, which is itself a folder.
    const struct
    {
        const char* saved;   ///< the path saved, below the folder
        Outcome outcome;     ///< what the save comes to
        const char* landsIn; ///< the file that holds the content after it, below the folder
    } cases[] = {
        {"relative/new.txt", Outcome::written, "real/new.txt"},
        {"absolute/new.txt", Outcome::written, "real/new.txt"},
        {"chain/new.txt", Outcome::written, "real/new.txt"},
        {"deeper/new.txt", Outcome::written, "real/sub/new.txt"},
        {"chain/sub/new.txt", Outcome::written, "real/sub/new.txt"},
        {"file.link", Outcome::written, "real/old.txt"},
        {"relative/../file.link", Outcome::written, "real/old.txt"},
        {"new.link", Outcome::written, "real/new.txt"},
        {"plain.txt/new.txt", Outcome::failed, nullptr},
        {"to-file/new.txt", Outcome::failed, nullptr},
        {"dangling/new.txt", Outcome::failed, nullptr},
        {"loop1/new.txt", Outcome::failed, nullptr},
        {"real/missing/new.txt", Outcome::failed, nullptr},
        {"chain", Outcome::failed, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.saved);
        // Earlier cases create or overwrite these files. Without the reset, a save that wrote
        // nothing could pass on the content of the case before.
        real.getChildFile("new.txt").deleteFile();
        real.getChildFile("sub").getChildFile("new.txt").deleteFile();
        ASSERT_TRUE(real.getChildFile("old.txt").replaceWithText("old"));
        const auto target = folder.getFullPathName() + "/" + c.saved;
        EXPECT_EQ(SafeFileWriter::writeWithOutcome(juce::File(target), [](juce::OutputStream& out)
                                                   { return out.write("new", 3); }),
                  c.outcome);
        if (c.landsIn != nullptr)
        {
            EXPECT_EQ(folder.getChildFile(c.landsIn).loadFileAsString(), "new");
        }
        else
        {
            // A failed save must not have touched the files that the links or the path lead to.
            EXPECT_EQ(real.getChildFile("old.txt").loadFileAsString(), "old");
            EXPECT_FALSE(real.getChildFile("new.txt").exists());
            EXPECT_EQ(folder.getChildFile("plain.txt").loadFileAsString(), "plain");
        }
        // The new content has to replace the file at the end of the links. Renaming the sibling
        // over the link itself would also make the content readable there, but would turn the link
        // into a plain file.
        for (const char* name :
             {"relative", "absolute", "chain", "deeper", "file.link", "new.link", "to-file"})
            EXPECT_TRUE(folder.getChildFile(name).isSymbolicLink()) << name << " stays a link";
        juce::Array<juce::File> left;
        // The pattern matches names that start with a dot, as the siblings' do, in the subfolders
        // too. Links are not followed, so the links to real do not list its files again.
        folder.findChildFiles(left, juce::File::findFiles, true, ".*", juce::File::FollowSymlinks::no);
        EXPECT_TRUE(left.isEmpty()) << "no sibling is left";
    }
    folder.deleteRecursively();
}

// A folder behind an automount is mounted only by an open that asks for a
// folder: the trace of one save through a link to a folder shows how every
// name on the way is opened.
TEST(SafeFileWriter, EveryNameOnTheWayThatMustBeAFolderIsOpenedAsOne)
{
    const char* const kTracedSave = "VXGBX_TRACED_SAVE";
    // The variable is set only for the copy of this program that strace starts below. It leads
    // that copy to the single save and back out, so it does not start a trace of its own.
    if (const char* traced = std::getenv(kTracedSave))
    {
        // The traced run itself: one save and nothing else.
        EXPECT_TRUE(SafeFileWriter::write(juce::File(juce::String::fromUTF8(traced)),
                                          [](juce::OutputStream& out) { return out.write("new", 3); }));
        return;
    }
    // Asking for the version is enough to learn whether the program can be started.
    if (runBounded({"strace", "-V"}, 60) != 0)
        GTEST_SKIP() << "strace is not installed";
    const auto folder = makeFolder("traced");
    ASSERT_TRUE(folder.getChildFile("real").getChildFile("inner").createDirectory());
    ASSERT_EQ(::symlink("real", folder.getChildFile("way").getFullPathName().toRawUTF8()), 0);
    const auto target = folder.getChildFile("way").getChildFile("inner").getChildFile("file.txt");
    const auto trace = folder.getChildFile("trace.txt");
    const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile);
    // The filter makes the copy run this test alone, -f also follows its threads and child
    // processes, and -E hands it the variable that selects the short branch above. The trace goes
    // to a file, apart from the copy's own output.
    const int status =
        runBounded({"strace", "-f", "-e", "trace=openat,open,openat2", "-o", trace.getFullPathName(),
                    // The leak check of a sanitizer build does not work under a tracer.
                    "-E", "ASAN_OPTIONS=detect_leaks=0", "-E",
                    juce::String(kTracedSave) + "=" + target.getFullPathName(), self.getFullPathName(),
                    "--gtest_filter=SafeFileWriter.EveryNameOnTheWayThatMustBeAFolderIsOpenedAsOne"},
                   300);
    const auto opens = pathOpensIn(trace);
    // A failure without one traced open means that tracing itself did not work, as where ptrace is
    // forbidden, and the test is skipped. A failure with opens in the trace comes from the save
    // and fails the test below.
    if (status != 0 && opens.empty())
        GTEST_SKIP() << "strace cannot trace here: " << trace.loadFileAsString().substring(0, 200);
    ASSERT_EQ(status, 0) << trace.loadFileAsString();
    EXPECT_EQ(folder.getChildFile("real").getChildFile("inner").getChildFile("file.txt").loadFileAsString(),
              "new");

    ASSERT_FALSE(opens.empty());
    EXPECT_EQ(opens.back().name, "file.txt");
    EXPECT_FALSE(opens.back().asFolder) << "the file's own name is opened as it is";
    // Leaves out the last open, the file's own name, checked just above. Comparing i + 1 avoids
    // taking 1 from an unsigned size.
    for (size_t i = 0; i + 1 < opens.size(); ++i)
    {
        const auto& open = opens[i];
        SCOPED_TRACE(open.name);
        // Opened as it is only right after it said that it is no folder.
        if (!open.asFolder)
        {
            // The first open has none before it that could have failed with ENOTDIR, so it must
            // ask for a folder; this also keeps the index i - 1 valid.
            ASSERT_GT(i, 0u);
            EXPECT_EQ(opens[i - 1].name, open.name);
            EXPECT_TRUE(opens[i - 1].asFolder && opens[i - 1].notAFolder);
        }
    }
    const auto openedAsFolder = [&opens](const juce::String& name)
    {
        return std::any_of(opens.begin(), opens.end(),
                           [&name](const TracedOpen& open) { return open.name == name && open.asFolder; });
    };
    // The folder's absolute path starts with a slash, which gives an empty first token to pass
    // over.
    for (const auto& name : juce::StringArray::fromTokens(folder.getFullPathName(), "/", ""))
        if (name.isNotEmpty())
        {
            EXPECT_TRUE(openedAsFolder(name)) << name;
        }
    // The link way must be tried as a folder too, although it is none itself; real is the name
    // read from it, and inner follows in the path.
    for (const char* name : {"way", "real", "inner"})
        EXPECT_TRUE(openedAsFolder(name)) << name;
    folder.deleteRecursively();
}
