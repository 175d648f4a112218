#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "common/Base/PreferencesFolder.h"
#include "platform/linux/instance/HandOverListener.h"
#include "platform/linux/instance/HandOverSender.h"
#include "platform/linux/instance/InstanceClaim.h"
#include "platform/linux/instance/InstanceFolder.h"
#include "platform/linux/instance/InstanceLock.h"
#include "platform/userstore/UserTemporaryFolder.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedUmask.h"

namespace
{
/** A fresh folder with the given mode, removed at the end. */
class ScopedFolder
{
public:
    explicit ScopedFolder(mode_t mode = 0700)
        : m_folder(
              juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("run", ""))
    {
        m_folder.createDirectory();
        chmod(m_folder.getFullPathName().toRawUTF8(), mode);
    }
    ~ScopedFolder() { m_folder.deleteRecursively(); }
    ScopedFolder(const ScopedFolder&) = delete;
    ScopedFolder& operator=(const ScopedFolder&) = delete;

    const juce::File& get() const { return m_folder; }

private:
    juce::File m_folder;
};

/** Collects what a listener receives and takes it at once; a send returns
    only after the listener has taken its files, so a test reads them right
    after. */
class Received
{
public:
    HandOverListener::Receiver receiver()
    {
        return [this](const juce::StringArray& paths, const HandOverListener::Answer& answer)
        {
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_batches.push_back(paths);
            }
            answer(true);
        };
    }

    std::vector<juce::StringArray> batches()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_batches;
    }

private:
    std::mutex m_mutex;
    std::vector<juce::StringArray> m_batches;
};
} // namespace

// Every launch of the user takes its lock in one place, whatever its
// environment; the socket goes into a runtime folder only the user may write.
TEST(InstanceFolder, TheLockIsInThePreferencesFolderAndTheSocketInAPrivateRuntimeFolder)
{
    const ScopedFolder privateFolder(0700), groupWritable(0770), readableByAll(0755);
    const auto fallback = getPreferencesFolder();
    const auto missing = privateFolder.get().getChildFile("missing").getFullPathName();
    const auto notAFolder = privateFolder.get().getChildFile("plain file");
    ASSERT_TRUE(notAFolder.replaceWithText("no folder"));
    const struct
    {
        const char* name;
        juce::String runtime;
        juce::String temporary;
        juce::File socketFolder;
    } rows[] = {
        {"private", privateFolder.get().getFullPathName(), {}, privateFolder.get()},
        {"readable by all", readableByAll.get().getFullPathName(), {}, readableByAll.get()},
        {"group may write", groupWritable.get().getFullPathName(), {}, fallback},
        {"missing", missing, {}, fallback},
        {"relative", "run", {}, fallback},
        {"empty", "", {}, fallback},
        {"empty, another temporary folder", "", readableByAll.get().getFullPathName(), fallback},
        {"empty, no usable temporary folder", "", notAFolder.getFullPathName(), fallback},
    };
    for (const auto& row : rows)
    {
        const vxtest::ScopedEnvironment runtime("XDG_RUNTIME_DIR", row.runtime);
        const auto temporary = row.temporary.isNotEmpty()
                                   ? std::make_unique<vxtest::ScopedEnvironment>("TMPDIR", row.temporary)
                                   : nullptr;
        const auto lockFolder = InstanceFolder::prepare();
        EXPECT_EQ(lockFolder, fallback) << row.name;
        EXPECT_EQ(InstanceFolder::socketFolder(lockFolder), row.socketFolder) << row.name;
    }
    EXPECT_TRUE(InstanceFolder::isPrivateFolder(fallback));
}

// The preferences folder is the editor's own: one it makes is 0700 whatever
// the file-creation mask (as are the folders above it that it makes), and
// from one of the user's, also behind a link of the user's, the group's and
// others' write is taken away before the lock goes there. Only another
// user's folder holds no lock, and keeps its mode.
TEST(InstanceFolder, ThePreferencesFolderIsTheUsersAloneWhateverItsModeWas)
{
    const ScopedFolder config(0700);
    const vxtest::ScopedEnvironment configHome("XDG_CONFIG_HOME",
                                               config.get().getFullPathName() + "/made/config");
    const auto folder = getPreferencesFolder();
    const auto target = config.get().getChildFile("target");
    const auto path = folder.getFullPathName().toRawUTF8();
    const vxtest::ScopedUmask mask(002);
    const struct
    {
        const char* name;
        std::function<juce::String()> make; ///< an empty text, or why the case cannot be made
        mode_t mode;                        ///< of the folder (or the link's target) after
        bool usable;
    } cases[] = {
        {"missing, with the folders above it", [] { return juce::String(); }, 0700, true},
        {"0700", [&] { return mkdir(path, 0700) == 0 ? "" : "mkdir failed"; }, 0700, true},
        {"0775", [&] { return mkdir(path, 0) == 0 && chmod(path, 0775) == 0 ? "" : "mkdir failed"; }, 0755,
         true},
        {"0777", [&] { return mkdir(path, 0) == 0 && chmod(path, 0777) == 0 ? "" : "mkdir failed"; }, 0755,
         true},
        {"01777", [&] { return mkdir(path, 0) == 0 && chmod(path, 01777) == 0 ? "" : "mkdir failed"; }, 01755,
         true},
        {"0730", [&] { return mkdir(path, 0) == 0 && chmod(path, 0730) == 0 ? "" : "mkdir failed"; }, 0710,
         true},
        {"a link of the user's to a 0770 folder",
         [&]
         {
             return mkdir(target.getFullPathName().toRawUTF8(), 0) == 0 &&
                            chmod(target.getFullPathName().toRawUTF8(), 0770) == 0 &&
                            symlink(target.getFullPathName().toRawUTF8(), path) == 0
                        ? ""
                        : "symlink failed";
         },
         0750, true},
        {"another user's 0777 folder",
         [&]() -> juce::String
         {
             if (geteuid() != 0)
                 return "only root can give a folder to another user";
             return mkdir(path, 0) == 0 && chmod(path, 0777) == 0 && chown(path, 65534, 65534) == 0
                        ? ""
                        : "chown failed";
         },
         0777, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        config.get().getChildFile("made").deleteRecursively();
        target.deleteRecursively();
        const bool made = &c == &cases[0];
        if (!made)
        {
            ASSERT_TRUE(folder.getParentDirectory().createDirectory());
        }
        if (const auto why = c.make(); why.isNotEmpty())
        {
            std::printf("preferences folder case skipped (%s): %s\n", c.name, why.toRawUTF8());
            continue;
        }
        EXPECT_EQ(InstanceFolder::preparePreferencesFolder(), c.usable ? folder : juce::File());
        struct stat info = {};
        ASSERT_EQ(stat(path, &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.mode);
        for (const auto& above :
             {folder.getParentDirectory(), folder.getParentDirectory().getParentDirectory()})
            if (made)
            {
                ASSERT_EQ(stat(above.getFullPathName().toRawUTF8(), &info), 0);
                EXPECT_EQ(info.st_mode & 07777, 0700u) << above.getFullPathName();
            }
        EXPECT_TRUE(!c.usable || InstanceLock(folder).isHeld());
    }
}

// While others could write the preferences folder, another user may have
// left a lock file there and hold it: that file is no lock of the user's.
// The lock does not take it, and the folder's preparation removes it, so
// that the editor takes its lock after all.
TEST(InstanceFolder, ALockFileOfAnotherUserIsRemovedAndNeverTaken)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    const ScopedFolder config(0700);
    const vxtest::ScopedEnvironment configHome("XDG_CONFIG_HOME", config.get().getFullPathName());
    const auto folder = getPreferencesFolder();
    ASSERT_TRUE(folder.createDirectory());
    ASSERT_EQ(chmod(folder.getFullPathName().toRawUTF8(), 0777), 0);
    const auto lockFile = folder.getChildFile(InstanceLock::kFileName);
    const int theirs = open(lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(theirs, 0);
    ASSERT_EQ(fchown(theirs, 65534, 65534), 0);
    ASSERT_EQ(fchmod(theirs, 0666), 0);
    ASSERT_EQ(flock(theirs, LOCK_EX | LOCK_NB), 0) << "they hold it";
    {
        const InstanceLock lock(folder);
        EXPECT_FALSE(lock.isHeld());
        EXPECT_FALSE(lock.isHeldByAnother()) << "no editor of the user's holds it";
    }

    EXPECT_EQ(InstanceFolder::preparePreferencesFolder(), folder);
    EXPECT_FALSE(lockFile.exists());
    const InstanceLock lock(folder);
    EXPECT_TRUE(lock.isHeld());
    struct stat info = {};
    ASSERT_EQ(lstat(lockFile.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ(info.st_uid, getuid());
    close(theirs);
}

TEST(InstanceFolder, EarlierStoredBankFilesGoOnlyWhenNoEditorCanUseThem)
{
    const ScopedFolder runtime;
    const auto temporary = UserTemporaryFolder::prepare();
    ASSERT_NE(temporary, juce::File());
    const auto earlier = temporary.getChildFile("tempBank_3");
    const auto other = temporary.getChildFile("Clipboard");
    const struct
    {
        const char* name;
        juce::File lockedFolder; ///< where a running editor holds its lock
        bool removed;
    } rows[] = {
        {"no editor runs", {}, true},
        {"an editor holds the lock in the temporary folder", temporary, false},
        {"an editor holds the lock in the runtime folder", runtime.get(), false},
    };
    for (const auto& row : rows)
    {
        ASSERT_TRUE(earlier.replaceWithText("an earlier editor's bank"));
        ASSERT_TRUE(other.createDirectory());
        {
            const auto lock =
                row.lockedFolder != juce::File() ? std::make_unique<InstanceLock>(row.lockedFolder) : nullptr;
            ASSERT_TRUE(lock == nullptr || lock->isHeld()) << row.name;
            InstanceFolder::removeEarlierStoredBanks(runtime.get());
        }
        EXPECT_EQ(earlier.exists(), !row.removed) << row.name;
        EXPECT_TRUE(other.isDirectory()) << row.name;
    }
}

TEST(InstanceLock, OnePerFolderHeldUntilItGoes)
{
    const ScopedFolder first, second;
    auto held = std::make_unique<InstanceLock>(first.get());
    EXPECT_TRUE(held->isHeld());
    EXPECT_FALSE(held->isHeldByAnother());
    // Another user's folder has a lock of its own.
    const InstanceLock other(second.get());
    EXPECT_TRUE(other.isHeld());
    {
        const InstanceLock again(first.get());
        EXPECT_FALSE(again.isHeld());
        EXPECT_TRUE(again.isHeldByAnother());
    }
    held.reset();
    EXPECT_TRUE(InstanceLock(first.get()).isHeld());

    // The holder's record of its socket, and nothing once a new holder has
    // taken the lock; a record without its line end is not taken.
    const auto socket = second.get().getChildFile("editor.socket");
    {
        InstanceLock holder(first.get());
        EXPECT_EQ(InstanceLock::recordedSocket(first.get()), juce::File());
        ASSERT_TRUE(holder.recordSocket(socket));
        EXPECT_EQ(InstanceLock::recordedSocket(first.get()), socket);
        EXPECT_FALSE(InstanceLock(first.get()).recordSocket(socket)) << "only the holder records";
    }
    EXPECT_TRUE(InstanceLock(first.get()).isHeld());
    EXPECT_EQ(InstanceLock::recordedSocket(first.get()), juce::File());
    const auto lockFile = first.get().getChildFile(InstanceLock::kFileName);
    ASSERT_TRUE(lockFile.replaceWithText(socket.getFullPathName()));
    EXPECT_EQ(InstanceLock::recordedSocket(first.get()), juce::File());

    // A folder where no lock file can be made holds none, and nobody else
    // holds it either: the editor then runs alone.
    const InstanceLock unusable(first.get().getChildFile("missing"));
    EXPECT_FALSE(unusable.isHeld());
    EXPECT_FALSE(unusable.isHeldByAnother());
}

TEST(HandOver, TheFilesOfALaterLaunchReachTheListener)
{
    const ScopedFolder folder;
    Received received;
    {
        const HandOverListener listener(folder.get(), received.receiver());
        ASSERT_TRUE(listener.isListening());
        juce::StringArray first;
        first.add("/data/bank one.vxgbx_bank");
        first.add(juce::String::fromUTF8("/data/\xc3\xa9t\xc3\xa9.wav"));
        ASSERT_TRUE(HandOverSender::send(folder.get(), first));
        ASSERT_TRUE(HandOverSender::send(folder.get(), {}));
        const auto batches = received.batches();
        ASSERT_EQ(batches.size(), 2u);
        EXPECT_EQ(batches[0], first);
        EXPECT_TRUE(batches[1].isEmpty());
    }
    // Gone with the listener.
    EXPECT_FALSE(HandOverListener::socketFile(folder.get()).exists());
}

TEST(HandOver, AStaleSocketIsReplacedAndAMissingListenerTakesNothing)
{
    const ScopedFolder folder;
    // A socket file left by an editor that was killed.
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const auto path = HandOverListener::socketFile(folder.get()).getFullPathName().toStdString();
        std::copy(path.begin(), path.end(), address.sun_path);
        ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        close(fd);
    }
    // Nobody listens on it: the launch gives up after its time-out.
    EXPECT_FALSE(HandOverSender::send(folder.get(), {"/a"}, 200));

    Received received;
    const HandOverListener listener(folder.get(), received.receiver());
    ASSERT_TRUE(listener.isListening());
    ASSERT_TRUE(HandOverSender::send(folder.get(), {"/a"}));
    ASSERT_EQ(received.batches().size(), 1u);
}

TEST(HandOver, OversizedInputIsDroppedAndTheListenerGoesOn)
{
    const ScopedFolder folder;
    Received received;
    const HandOverListener listener(folder.get(), received.receiver());
    ASSERT_TRUE(listener.isListening());
    const juce::String huge = "/" + juce::String::repeatedString("x", HandOverListener::kMaxBytes);
    EXPECT_FALSE(HandOverSender::send(folder.get(), {huge}));
    EXPECT_TRUE(received.batches().empty());
    ASSERT_TRUE(HandOverSender::send(folder.get(), {"/after"}));
    ASSERT_EQ(received.batches().size(), 1u);
    EXPECT_EQ(received.batches()[0], juce::StringArray{"/after"});
}

TEST(HandOver, FilesTheEditorRefusesAreNotTaken)
{
    const ScopedFolder folder;
    std::atomic<int> asked{0};
    bool takeThem = false;
    const HandOverListener listener(folder.get(),
                                    [&](const juce::StringArray&, const HandOverListener::Answer& answer)
                                    {
                                        ++asked;
                                        // From another thread, as the editor's message thread answers.
                                        std::thread([answer, takeThem] { answer(takeThem); }).join();
                                    });
    ASSERT_TRUE(listener.isListening());
    EXPECT_FALSE(HandOverSender::send(folder.get(), {"/refused"}));
    takeThem = true;
    EXPECT_TRUE(HandOverSender::send(folder.get(), {"/taken"}));
    EXPECT_EQ(asked.load(), 2);
}

TEST(HandOver, AListenerThatStopsWhileTheEditorDecidesTakesNothing)
{
    const ScopedFolder folder;
    std::promise<HandOverListener::Answer> asked;
    auto listener = std::make_unique<HandOverListener>(
        folder.get(),
        [&](const juce::StringArray&, const HandOverListener::Answer& answer) { asked.set_value(answer); });
    ASSERT_TRUE(listener->isListening());
    auto sent = std::async(std::launch::async, [&] { return HandOverSender::send(folder.get(), {"/late"}); });
    auto answerLater = asked.get_future().get();

    // The editor quits before its message thread answers: the launch hears
    // that nothing was taken, and the answer that comes afterwards counts for
    // nothing, so the editor opens nothing either.
    listener.reset();
    EXPECT_FALSE(sent.get());
    EXPECT_FALSE(answerLater(true));
    EXPECT_FALSE(HandOverListener::socketFile(folder.get()).exists());
}

TEST(InstanceClaim, TheFirstLaunchIsTheEditorAndALaterOneHandsOverInBatchesTheListenerTakes)
{
    const ScopedFolder folder;
    juce::StringArray paths{"/data/Kit \"B\".vxgbx_bank", "/data/-kit.vxgbx_bank"};
    InstanceClaim first(folder.get(), paths);
    ASSERT_EQ(first.getOutcome(), InstanceClaim::Outcome::editor);
    EXPECT_EQ(first.getPathsLeft(), paths) << "the editor opens them itself";
    const auto lock = first.takeLock();
    ASSERT_TRUE(lock != nullptr && lock->isHeld());

    // More paths than one hand-over may carry.
    for (int i = 0; i < HandOverListener::kMaxPaths + 5; ++i)
        paths.add("/data/s" + juce::String(i) + ".wav");
    Received received;
    const HandOverListener listener(folder.get(), received.receiver());
    const InstanceClaim later(folder.get(), paths);
    EXPECT_EQ(later.getOutcome(), InstanceClaim::Outcome::handedOver);
    EXPECT_TRUE(later.getPathsLeft().isEmpty());
    juce::StringArray all;
    for (const auto& batch : received.batches())
        all.addArray(batch);
    EXPECT_EQ(received.batches().size(), 2u);
    EXPECT_EQ(all, paths) << "every path once, in order";
}

// The editor's socket sits elsewhere than its lock (the runtime folder of its
// own environment), at a path short or too long for a socket's address; a
// later launch finds it through the lock alone.
TEST(InstanceClaim, ALaterLaunchFindsTheSocketTheLockRecordsAtAnyPathLength)
{
    const ScopedFolder lockFolder, runtime;
    const auto deep = runtime.get().getChildFile(juce::String::repeatedString("d", 100));
    ASSERT_TRUE(deep.createDirectory());
    for (const auto& socketFolder : {runtime.get(), deep})
    {
        const auto length = HandOverListener::socketFile(socketFolder).getFullPathName().getNumBytesAsUTF8();
        SCOPED_TRACE(juce::String(length) + " bytes");
        InstanceClaim first(lockFolder.get(), {});
        ASSERT_EQ(first.getOutcome(), InstanceClaim::Outcome::editor);
        const auto lock = first.takeLock();
        Received received;
        const HandOverListener listener(socketFolder, received.receiver());
        ASSERT_TRUE(listener.isListening());
        ASSERT_TRUE(lock->recordSocket(listener.getSocketFile()));

        const juce::StringArray paths{"/data/handed over.vxgbx_bank"};
        const InstanceClaim later(lockFolder.get(), paths, 1000);
        EXPECT_EQ(later.getOutcome(), InstanceClaim::Outcome::handedOver);
        ASSERT_EQ(received.batches().size(), 1u);
        EXPECT_EQ(received.batches()[0], paths);
    }
    EXPECT_GE(HandOverListener::socketFile(deep).getFullPathName().getNumBytesAsUTF8(),
              sizeof(sockaddr_un::sun_path));
}

TEST(InstanceClaim, BatchesKeepToTheListenersLimits)
{
    EXPECT_EQ(InstanceClaim::batchesOf({}).size(), 1) << "a launch without files still hands over";
    const juce::String longPath = "/" + juce::String::repeatedString("x", HandOverListener::kMaxBytes / 3);
    const auto batches = InstanceClaim::batchesOf({longPath, longPath, longPath, "/a"});
    ASSERT_EQ(batches.size(), 2);
    EXPECT_EQ(batches[0].size(), 2);
    ASSERT_EQ(batches[1].size(), 2);
    EXPECT_EQ(batches[1][1], "/a");
}

TEST(InstanceClaim, AnEditorThatKeepsRefusingIsGivenUpWithTheFilesItDidNotTake)
{
    const ScopedFolder folder;
    const InstanceLock held(folder.get());
    ASSERT_TRUE(held.isHeld());
    // The running editor is quitting: it refuses everything.
    const HandOverListener refusing(folder.get(),
                                    [](const juce::StringArray&, const HandOverListener::Answer& answer)
                                    { answer(false); });
    const juce::StringArray paths{"/data/a.wav", "/data/b.wav"};
    const InstanceClaim claim(folder.get(), paths, 300);
    EXPECT_EQ(claim.getOutcome(), InstanceClaim::Outcome::notHandedOver);
    EXPECT_EQ(claim.getPathsLeft(), paths);
}

TEST(HandOver, AHandOverNamingTooManyPathsIsDropped)
{
    const ScopedFolder folder;
    Received received;
    const HandOverListener listener(folder.get(), received.receiver());
    juce::StringArray paths;
    for (int i = 0; i <= HandOverListener::kMaxPaths; ++i)
        paths.add("/p" + juce::String(i));
    EXPECT_FALSE(HandOverSender::send(folder.get(), paths));
    paths.remove(0);
    EXPECT_TRUE(HandOverSender::send(folder.get(), paths));
    ASSERT_EQ(received.batches().size(), 1u);
    EXPECT_EQ(received.batches()[0].size(), HandOverListener::kMaxPaths);
}
