/*
 * Chooses and cleans the per-user folders that the running editor relies on. prepare() deletes
 * leftover bank files while it holds the old locks, then returns the preferences folder after a
 * foreign lock file there has been dealt with. socketFolder() takes that folder as its fallback
 * when the runtime folder fails isPrivateFolder(), the same ownership and mode test that guards
 * the deletion. Nothing is remembered between calls; each looks at the file system afresh.
 */
#include "platform/linux/instance/InstanceFolder.h"

#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/Base/PreferencesFolder.h"
#include "platform/linux/instance/InstanceLock.h"
#include "platform/userstore/UserTemporaryFolder.h"

namespace
{
/** $XDG_RUNTIME_DIR when it names a folder of the user's alone. */
juce::File privateRuntimeFolder()
{
    const auto runtime = juce::SystemStats::getEnvironmentVariable("XDG_RUNTIME_DIR", {});
    return juce::File::isAbsolutePath(runtime) && InstanceFolder::isPrivateFolder(juce::File(runtime))
               ? juce::File(runtime)
               : juce::File();
}
} // namespace

juce::File InstanceFolder::prepare()
{
    removeEarlierStoredBanks(privateRuntimeFolder());
    return preparePreferencesFolder();
}

juce::File InstanceFolder::socketFolder(const juce::File& lockFolder)
{
    const auto runtime = privateRuntimeFolder();
    return runtime != juce::File() ? runtime : lockFolder;
}

bool InstanceFolder::isPrivateFolder(const juce::File& folder)
{
    struct stat info = {};
    // lstat describes a symbolic link itself, so a link to a folder fails the S_ISDIR test below.
    if (lstat(folder.getFullPathName().toRawUTF8(), &info) != 0)
        return false;
    // Only write permission counts: mode 0755 passes, 0775 does not.
    return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

juce::File InstanceFolder::preparePreferencesFolder()
{
    const auto folder = ::preparePreferencesFolder();
    if (folder != juce::File())
        removeForeignLockFile(folder);
    return folder;
}

void InstanceFolder::removeForeignLockFile(const juce::File& folder)
{
    // The checks, the flock and the removal all go through this one descriptor, so they concern
    // the same folder even if its path is renamed meanwhile.
    const int fd = open(folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    const auto foreignFileThere = [fd]
    {
        struct stat info = {};
        return fstatat(fd, InstanceLock::kFileName, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
               (!S_ISREG(info.st_mode) || info.st_uid != getuid());
    };
    // Launches that find such a file at the same time remove it one after
    // the other, each looking again first, so that none removes the lock
    // file that another has made meanwhile.
    bool locked = false;
    // With 40 tries 50 ms apart this gives up after about two seconds. It also ends once the file
    // is gone, with nothing left to remove.
    for (int tries = 0; foreignFileThere() && !locked && tries < kFolderLockTries; ++tries)
    {
        locked = flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (!locked)
            juce::Thread::sleep(kFolderLockPauseMs);
    }
    if (locked && foreignFileThere())
        unlinkat(fd, InstanceLock::kFileName, 0);
    close(fd);
}

void InstanceFolder::removeEarlierStoredBanks(const juce::File& runtimeFolder)
{
    const auto temporary = UserTemporaryFolder::getPath();
    if (!isPrivateFolder(temporary))
        return;
    const auto earlier =
        temporary.findChildFiles(juce::File::findFiles, false, "tempBank_*", juce::File::FollowSymlinks::no);
    // Leaves before any InstanceLock is made, as its constructor would create a lock file in the
    // folder.
    if (earlier.isEmpty())
        return;
    // Both places where earlier versions kept their lock, held while the files go.
    const InstanceLock temporaryLock(temporary);
    if (!temporaryLock.isHeld())
        return;
    // Declared outside the if so that the lock lasts until the files are deleted.
    std::unique_ptr<InstanceLock> runtimeLock;
    if (runtimeFolder != juce::File())
    {
        runtimeLock = std::make_unique<InstanceLock>(runtimeFolder);
        if (!runtimeLock->isHeld())
            return;
    }
    for (const auto& file : earlier)
        file.deleteFile();
}
