#include <functional>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/DataCenter/AllData.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/BankSet.h"
#include "common/DataCenter/FileBasedStoredBankData.h"
#include "platform/userstore/ClipboardFileStore.h"
#include "platform/userstore/StoredBankFolder.h"
#include "platform/userstore/UserTemporaryFolder.h"
#include "tests/support/ScopedUmask.h"

namespace
{
/** The folder that slot i of the tree keeps its file in; the nonexistent
    file for a slot without a file. */
juce::File folderOfSlot(const AllData& all, int i)
{
    const auto* slot = dynamic_cast<FileBasedStoredBankData*>(all.getBankSet()->getStoredBankData(i));
    return slot != nullptr ? slot->getTemporaryFile().getParentDirectory() : juce::File();
}

/** The file opened and locked as a running editor holds it; -1 when another holds it. */
int takeLock(const juce::File& file)
{
    const int fd = ::open(file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}
} // namespace

TEST(StoredBankFolder, EachEditorKeepsItsBanksApartAndOnlyUnusedFoldersAreRemoved)
{
    const auto usual = UserTemporaryFolder::prepare();
    ASSERT_NE(usual, juce::File());
    // Another editor that runs: its folder locked, a bank in it.
    const auto running = usual.getChildFile("Banks-running");
    ASSERT_TRUE(running.createDirectory());
    ASSERT_TRUE(running.getChildFile("tempBank_0").replaceWithText("the running editor's bank"));
    const int runningLock = takeLock(running.getChildFile(StoredBankFolder::kLockFileName));
    ASSERT_GE(runningLock, 0);
    // One that ended without removing its folder, and one that ended before
    // its lock file was made.
    const auto ended = usual.getChildFile("Banks-ended");
    ASSERT_TRUE(ended.createDirectory());
    ASSERT_TRUE(ended.getChildFile("tempBank_3").replaceWithText("left behind"));
    ASSERT_TRUE(ended.getChildFile(StoredBankFolder::kLockFileName).create());
    const auto halfMade = usual.getChildFile("Banks-halfmade");
    ASSERT_TRUE(halfMade.createDirectory());
    // The flat file an editor of an earlier version keeps, and a link named
    // like a folder, whose target is no business of the clean-up.
    const auto flat = usual.getChildFile("tempBank_0");
    ASSERT_TRUE(flat.replaceWithText("an earlier editor's bank"));
    const auto linked = usual.getSiblingFile("linked");
    ASSERT_TRUE(linked.createDirectory());
    ASSERT_TRUE(linked.getChildFile("tempBank_0").replaceWithText("linked"));
    const auto link = usual.getChildFile("Banks-link");
    ASSERT_EQ(::symlink(linked.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

    juce::File own;
    {
        AllData all;
        own = folderOfSlot(all, 0);
        EXPECT_EQ(own.getParentDirectory(), usual);
        EXPECT_TRUE(own.getFileName().startsWith(StoredBankFolder::kPrefix)) << own.getFullPathName();
        EXPECT_NE(own, running);
        for (int i = 1; i < BankSet::kNumBanks; ++i)
            EXPECT_EQ(folderOfSlot(all, i), own) << "slot " << i;
        EXPECT_EQ(takeLock(own.getChildFile(StoredBankFolder::kLockFileName)), -1) << "held while in use";
        EXPECT_EQ(all.getBankSet()->getForeignTemporaryFolder(), juce::File());

        BankData bank;
        bank.setBankName("MINE");
        ASSERT_TRUE(all.getBankSet()->storeBankDataTo(&bank, 0));
        const AllData scratch;
        EXPECT_EQ(folderOfSlot(scratch, 0), own) << "one folder serves the whole run";

        EXPECT_FALSE(ended.exists());
        EXPECT_FALSE(halfMade.exists());
        EXPECT_TRUE(linked.getChildFile("tempBank_0").existsAsFile());
    }
    EXPECT_FALSE(own.exists()) << "removed with the last slot";
    EXPECT_EQ(running.getChildFile("tempBank_0").loadFileAsString(), "the running editor's bank");
    EXPECT_EQ(flat.loadFileAsString(), "an earlier editor's bank");

    // Once that editor has ended, the next run removes its folder.
    ::close(runningLock);
    {
        const AllData next;
        EXPECT_FALSE(running.exists());
    }
    ::unlink(link.getFullPathName().toRawUTF8());
    linked.deleteRecursively();
    flat.deleteFile();
}

TEST(StoredBankFolder, AFolderTakenByAnotherUserIsLeftAloneForAPrivateOneOfThisRun)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    const uid_t other = 65534;
    const auto usual = UserTemporaryFolder::getPath();
    const auto path = usual.getFullPathName().toRawUTF8();
    const auto theirs = usual.getSiblingFile("theirs");
    const struct
    {
        const char* name;
        std::function<bool()> take;
        juce::File contents; ///< where what is at the usual path keeps its files
    } cases[] = {
        {"a folder open to all",
         [&]
         { return ::mkdir(path, 0777) == 0 && ::chmod(path, 0777) == 0 && ::chown(path, other, other) == 0; },
         usual},
        {"a link to a folder of theirs",
         [&]
         {
             return theirs.createDirectory().wasOk() &&
                    ::chown(theirs.getFullPathName().toRawUTF8(), other, other) == 0 &&
                    ::symlink(theirs.getFullPathName().toRawUTF8(), path) == 0 &&
                    ::lchown(path, other, other) == 0;
         },
         theirs},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        usual.deleteRecursively();
        ::unlink(path);
        ASSERT_TRUE(c.take());
        juce::File own;
        {
            AllData all;
            EXPECT_TRUE(all.isReady());
            EXPECT_FALSE(all.getBankSet()->usesMemoryFallback()) << "the banks still go to files";
            EXPECT_EQ(all.getBankSet()->getForeignTemporaryFolder(), usual);
            own = folderOfSlot(all, 0);
            EXPECT_EQ(own.getParentDirectory(), usual.getParentDirectory());
            EXPECT_TRUE(own.getFileName().startsWith(usual.getFileName() + "-")) << own.getFullPathName();
            struct stat info = {};
            ASSERT_EQ(::lstat(own.getFullPathName().toRawUTF8(), &info), 0);
            EXPECT_TRUE(S_ISDIR(info.st_mode));
            EXPECT_EQ(info.st_uid, ::getuid());
            EXPECT_EQ(info.st_mode & 0777, 0700u);

            BankData bank, back;
            bank.setBankName("PRIVATE");
            ASSERT_TRUE(all.getBankSet()->storeBankDataTo(&bank, 2));
            ASSERT_TRUE(all.getBankSet()->loadBankDataFrom(&back, 2));
            EXPECT_EQ(back.getBankName(), "PRIVATE");
            EXPECT_EQ(ClipboardFileStore::prepareFolder(), juce::File()) << "the clipboard is off";
            EXPECT_EQ(c.contents.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0)
                << "nothing is written into the other user's folder";
        }
        EXPECT_FALSE(own.exists()) << "the run's folder goes with its slots";
    }
    ::unlink(path);
    usual.deleteRecursively();
    theirs.deleteRecursively();
}

// Under a file-creation mask that lets the group write, every folder the
// editor makes for itself in the temporary folder is still the user's alone:
// the per-user folder, the clipboard's and the stored banks'.
TEST(StoredBankFolder, TheFoldersTheEditorMakesAreTheUsersAloneUnderAGroupWritableMask)
{
    const vxtest::ScopedUmask mask(002);
    const auto usual = UserTemporaryFolder::getPath();
    usual.deleteRecursively();
    const auto modeOf = [](const juce::File& folder)
    {
        struct stat info = {};
        return ::lstat(folder.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR(info.st_mode)
                   ? info.st_mode & 07777
                   : 0u;
    };
    {
        const auto folder = StoredBankFolder::acquire();
        ASSERT_NE(folder, nullptr);
        EXPECT_EQ(modeOf(usual), 0700u);
        EXPECT_EQ(modeOf(folder->getFolder()), 0700u);
        const auto clipboard = ClipboardFileStore::prepareFolder();
        ASSERT_NE(clipboard, juce::File());
        EXPECT_EQ(modeOf(clipboard), 0700u);
    }
    // Made earlier with the group's write, they are mended.
    for (const auto& folder : {usual, usual.getChildFile("Clipboard")})
        ASSERT_EQ(::chmod(folder.getFullPathName().toRawUTF8(), 0775), 0);
    EXPECT_EQ(ClipboardFileStore::prepareFolder(), usual.getChildFile("Clipboard"));
    EXPECT_EQ(modeOf(usual), 0700u);
    EXPECT_EQ(modeOf(usual.getChildFile("Clipboard")), 0700u);
}
