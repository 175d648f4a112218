#include "platform/linux/instance/InstanceFolder.h"

#include <cerrno>
#include <memory>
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
    if (lstat(folder.getFullPathName().toRawUTF8(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

juce::File InstanceFolder::preparePreferencesFolder()
{
    const auto folder = getPreferencesFolder();
    folder.getParentDirectory().createDirectory();
    if (mkdir(folder.getFullPathName().toRawUTF8(), 0700) != 0 && errno != EEXIST)
        return {};
    // The user's own folder may be reached through a link of the user's.
    struct stat info = {};
    if (stat(folder.getFullPathName().toRawUTF8(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != getuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return {};
    return folder;
}

void InstanceFolder::removeEarlierStoredBanks(const juce::File& runtimeFolder)
{
    const auto temporary = UserTemporaryFolder::getPath();
    if (!isPrivateFolder(temporary))
        return;
    const auto earlier =
        temporary.findChildFiles(juce::File::findFiles, false, "tempBank_*", juce::File::FollowSymlinks::no);
    if (earlier.isEmpty())
        return;
    // Both places where earlier versions kept their lock, held while the files go.
    const InstanceLock temporaryLock(temporary);
    if (!temporaryLock.isHeld())
        return;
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
