#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "library/tbx/RegularFileReader.h"
#include "tests/support/FifoUnblocker.h"
#include "tests/support/ScopedAddressSpaceLimit.h"
#include "tests/support/ScopedDescriptorLimit.h"
#include "tests/support/ScopedPermissionChecks.h"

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
    case Outcome::failed:
        return "failed";
    }
    return "?";
}

/** Leaves a local socket at the path, which no open can read. */
bool bindSocket(const juce::File& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const auto name = path.getFullPathName().toStdString();
    if (name.size() >= sizeof(address.sun_path))
        return false;
    name.copy(address.sun_path, name.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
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
        {"a socket", bindSocket, Outcome::refused, ""},
        {"a link to itself", [](const juce::File& f) { return f.createSymbolicLink(f, true); },
         Outcome::refused, ""},
        {"nothing", [](const juce::File&) { return true; }, Outcome::missing, ""},
        {"a link that leads nowhere",
         [&](const juce::File& f) { return folder.getChildFile("gone").createSymbolicLink(f, true); },
         Outcome::missing, ""},
    };
    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile("file");
        folder.getChildFile("target").deleteFile();
        // unlink() first: JUCE takes a socket for a folder.
        ASSERT_TRUE(::unlink(file.getFullPathName().toRawUTF8()) == 0 || file.deleteRecursively(false));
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

// A file the user may not read is refused like anything else that is not to
// be read. An error that says nothing about the file (an input/output error,
// no descriptor or memory free) fails the read without refusing the file, so
// that a caller can tell it from a damaged one.
TEST(RegularFileReader, AnErrorThatMayPassIsNotARefusal)
{
    const auto folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("reader", "");
    ASSERT_TRUE(folder.createDirectory());
    // Each row reads under a circumstance, or tells that it cannot be made here.
    using Read = std::function<Outcome()>;
    using Circumstance = std::function<std::optional<Outcome>(const Read&)>;
    const Circumstance asItIs = [](const Read& read) { return read(); };
    const Circumstance underPermissionChecks = [](const Read& read)
    {
        const vxtest::ScopedPermissionChecks checks;
        EXPECT_TRUE(checks.isActive());
        return read();
    };
    const Circumstance withNoDescriptorFree = [](const Read& read)
    {
        const vxtest::ScopedDescriptorLimit limit;
        EXPECT_TRUE(limit.isLimited());
        return read();
    };
    // A sparse file within a limit far beyond any memory the process holds
    // free, and too little address space left to hold it.
    constexpr juce::int64 kLimit = juce::int64{1} << 30;
    const Circumstance withLittleMemory = [](const Read& read) -> std::optional<Outcome>
    {
        const vxtest::ScopedAddressSpaceLimit memory(4u << 20);
        if (!memory.isActive())
            return std::nullopt;
        return read();
    };
    const auto text = [](const juce::File& f) { return f.replaceWithText("<a/>"); };
    const struct
    {
        const char* name;
        std::function<bool(const juce::File&)> make;
        Circumstance circumstance;
        Outcome outcome;
    } cases[] = {
        {"a regular file under permission checks", text, underPermissionChecks, Outcome::read},
        {"a file the user may not read",
         [&](const juce::File& f) { return text(f) && ::chmod(f.getFullPathName().toRawUTF8(), 0) == 0; },
         underPermissionChecks, Outcome::refused},
        {"a regular file whose read fails with an input/output error",
         [](const juce::File& f) { return juce::File("/proc/self/mem").createSymbolicLink(f, true); }, asItIs,
         Outcome::failed},
        {"a regular file with no descriptor free", text, withNoDescriptorFree, Outcome::failed},
        {"a regular file with too little memory left for it",
         [](const juce::File& f)
         { return f.create().wasOk() && ::truncate(f.getFullPathName().toRawUTF8(), kLimit) == 0; },
         withLittleMemory, Outcome::failed},
    };
    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile("file");
        ASSERT_TRUE(file.deleteRecursively(false));
        ASSERT_TRUE(c.make(file)) << c.name;

        juce::MemoryBlock bytes("stale", 5);
        const auto outcome = c.circumstance([&] { return RegularFileReader::read(file, bytes, kLimit); });
        if (!outcome)
        {
            std::cout << c.name << ": cannot be made in this build, not tried\n";
            continue;
        }
        EXPECT_STREQ(nameOf(*outcome), nameOf(c.outcome)) << c.name;
        EXPECT_EQ(bytes.getSize(), c.outcome == Outcome::read ? 4u : 0u) << c.name;
    }
    folder.deleteRecursively();
}

// A file of the user's own folders is read only when the user owns it: the
// owner is that of the opened file, so a link of the user's to another
// user's file is refused as well; and a link of another user's (root aside)
// is refused unfollowed, whatever it leads to, read by path or by its name in
// the open folder. Other reads take anyone's file.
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
    // Links to the user's own file: one of another user's, one of root's.
    const auto othersLink = folder.getChildFile("others link");
    const auto rootsLink = folder.getChildFile("root's link");
    const auto othersLinkToNothing = folder.getChildFile("others link to nothing");
    for (const auto& [from, to] : {std::make_pair(othersLink, mine), std::make_pair(rootsLink, mine),
                                   std::make_pair(othersLinkToNothing, folder.getChildFile("missing"))})
        ASSERT_TRUE(to.createSymbolicLink(from, true));
    for (const auto& other : {othersLink, othersLinkToNothing})
        ASSERT_EQ(::lchown(other.getFullPathName().toRawUTF8(), 65534, 65534), 0);
    ASSERT_EQ(::lchown(rootsLink.getFullPathName().toRawUTF8(), 0, 0), 0);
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
        {"another user's link to the user's file, the user's only", othersLink, Owner::user, Outcome::refused,
         ""},
        {"another user's link to nothing, the user's only", othersLinkToNothing, Owner::user,
         Outcome::refused, ""},
        {"root's link to the user's file, the user's only", rootsLink, Owner::user, Outcome::read, "own"},
        {"another user's link to the user's file, anyone's", othersLink, Owner::anyone, Outcome::read, "own"},
    };
    const int opened = ::open(folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(opened, 0);
    for (const auto& c : cases)
    {
        juce::MemoryBlock bytes("stale", 5);
        const auto outcome =
            RegularFileReader::read(c.file, bytes, RegularFileReader::kDefaultLimit, c.owner);
        EXPECT_STREQ(nameOf(outcome), nameOf(c.outcome)) << c.name;
        EXPECT_EQ(bytes.toString().toStdString(), c.bytes) << c.name;

        juce::MemoryBlock inFolder("stale", 5);
        const auto outcomeInFolder = RegularFileReader::readInFolder(
            opened, c.file.getFileName(), inFolder, RegularFileReader::kDefaultLimit, c.owner);
        EXPECT_STREQ(nameOf(outcomeInFolder), nameOf(c.outcome)) << c.name << ", in the open folder";
        EXPECT_EQ(inFolder.toString().toStdString(), c.bytes) << c.name << ", in the open folder";
    }
    ::close(opened);
    folder.deleteRecursively();
}
