#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "library/tbx/RegularFileReader.h"
#include "tests/support/FifoUnblocker.h"
#include "tests/support/ScopedAddressSpaceLimit.h"

namespace
{
using Outcome = RegularFileReader::Outcome;

const char* nameOf(Outcome outcome)
{
    switch (outcome)
    {
    case Outcome::read:
        return "read";
    case Outcome::missing:
        return "missing";
    case Outcome::refused:
        return "refused";
    }
    return "?";
}
} // namespace

// Only a regular file within the limit is read, whatever else is at the path,
// and nothing waits: a named pipe without a writer, a link to a device that
// never ends, a folder and a file beyond the limit are refused.
TEST(RegularFileReader, ReadsOnlyARegularFileWithinTheLimitAndNeverWaits)
{
    const auto folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("reader", "");
    ASSERT_TRUE(folder.createDirectory());
    constexpr juce::int64 kLimit = 1000;
    const std::string atLimit(static_cast<size_t>(kLimit), 'x');
    const struct
    {
        const char* name;
        std::function<bool(const juce::File&)> make;
        Outcome outcome;
        std::string bytes;
    } cases[] = {
        {"a regular file", [](const juce::File& f) { return f.replaceWithText("<a/>"); }, Outcome::read,
         "<a/>"},
        {"an empty file", [](const juce::File& f) { return f.create().wasOk(); }, Outcome::read, ""},
        {"a file at the limit", [&](const juce::File& f) { return f.replaceWithText(atLimit); },
         Outcome::read, atLimit},
        {"a file one byte beyond the limit",
         [&](const juce::File& f) { return f.replaceWithText(atLimit + "x"); }, Outcome::refused, ""},
        {"a link to a regular file",
         [&](const juce::File& f)
         {
             const auto target = folder.getChildFile("target");
             return target.replaceWithText("linked") && target.createSymbolicLink(f, true);
         },
         Outcome::read, "linked"},
        {"a named pipe without a writer",
         [](const juce::File& f) { return ::mkfifo(f.getFullPathName().toRawUTF8(), 0600) == 0; },
         Outcome::refused, ""},
        {"a link to /dev/zero",
         [](const juce::File& f) { return juce::File("/dev/zero").createSymbolicLink(f, true); },
         Outcome::refused, ""},
        {"a folder", [](const juce::File& f) { return f.createDirectory().wasOk(); }, Outcome::refused, ""},
        {"nothing", [](const juce::File&) { return true; }, Outcome::missing, ""},
        {"a link that leads nowhere",
         [&](const juce::File& f) { return folder.getChildFile("gone").createSymbolicLink(f, true); },
         Outcome::missing, ""},
    };
    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile("file");
        folder.getChildFile("target").deleteFile();
        ASSERT_TRUE(file.deleteRecursively(false));
        ASSERT_TRUE(c.make(file)) << c.name;

        juce::MemoryBlock bytes("stale", 5);
        Outcome outcome = Outcome::missing;
        {
            // Without a limit a device that never ends takes all memory.
            const vxtest::ScopedAddressSpaceLimit memory;
            const vxtest::FifoUnblocker unblocker(file);
            outcome = RegularFileReader::read(file, bytes, kLimit);
            EXPECT_FALSE(unblocker.hadToFree()) << c.name << ": waited on the pipe";
        }
        EXPECT_STREQ(nameOf(outcome), nameOf(c.outcome)) << c.name;
        EXPECT_EQ(bytes.toString().toStdString(), c.bytes) << c.name;
    }
    folder.deleteRecursively();
}

// A file of the user's own folders is read only when the user owns it: the
// owner is that of the opened file, so a link of the user's to another
// user's file is refused as well. Other reads take anyone's file.
TEST(RegularFileReader, OnlyTheUsersOwnFileIsReadWhenTheOwnerMustBeTheUser)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    const auto folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("reader", "");
    ASSERT_TRUE(folder.createDirectory());
    const auto theirs = folder.getChildFile("theirs");
    const auto mine = folder.getChildFile("mine");
    const auto link = folder.getChildFile("link");
    ASSERT_TRUE(theirs.replaceWithText("planted") && mine.replaceWithText("own"));
    ASSERT_EQ(::chown(theirs.getFullPathName().toRawUTF8(), 65534, 65534), 0);
    ASSERT_TRUE(theirs.createSymbolicLink(link, true));
    using Owner = RegularFileReader::Owner;
    const struct
    {
        const char* name;
        juce::File file;
        Owner owner;
        Outcome outcome;
        std::string bytes;
    } cases[] = {
        {"the user's file, the user's only", mine, Owner::user, Outcome::read, "own"},
        {"another user's file, the user's only", theirs, Owner::user, Outcome::refused, ""},
        {"a link to another user's file, the user's only", link, Owner::user, Outcome::refused, ""},
        {"another user's file, anyone's", theirs, Owner::anyone, Outcome::read, "planted"},
    };
    for (const auto& c : cases)
    {
        juce::MemoryBlock bytes("stale", 5);
        const auto outcome =
            RegularFileReader::read(c.file, bytes, RegularFileReader::kDefaultLimit, c.owner);
        EXPECT_STREQ(nameOf(outcome), nameOf(c.outcome)) << c.name;
        EXPECT_EQ(bytes.toString().toStdString(), c.bytes) << c.name;
    }
    folder.deleteRecursively();
}
