#include "platform/linux/instance/InstanceFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/Core/PreferencesFolder.h"
#include "platform/linux/instance/InstanceLock.h"
#include "platform/userstore/UserTemporaryFolder.h"

namespace
{
/** A lock file of the folder taken for the caller: free (no file, or its
    lock taken now) or held by another process. */
class LockProbe
{
public:
    explicit LockProbe(const juce::File& file)
    {
        m_fd = ::open(file.getFullPathName().toRawUTF8(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (m_fd < 0)
        {
            m_free = errno == ENOENT;
            return;
        }
        m_free = ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~LockProbe()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    LockProbe(const LockProbe&) = delete;
    LockProbe& operator=(const LockProbe&) = delete;

    bool isFree() const { return m_free; }

private:
    int m_fd = -1;
    bool m_free = false;
};
} // namespace

juce::File InstanceFolder::prepare()
{
    const auto runtime = juce::SystemStats::getEnvironmentVariable("XDG_RUNTIME_DIR", {});
    const auto runtimeFolder = juce::File::isAbsolutePath(runtime) && isPrivateFolder(juce::File(runtime))
                                   ? juce::File(runtime)
                                   : juce::File();
    removeEarlierStoredBanks(runtimeFolder);
    return runtimeFolder != juce::File() ? runtimeFolder : preparePreferencesFolder();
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
    std::vector<std::unique_ptr<LockProbe>> probes;
    probes.push_back(std::make_unique<LockProbe>(temporary.getChildFile(InstanceLock::kFileName)));
    if (runtimeFolder != juce::File())
        probes.push_back(std::make_unique<LockProbe>(runtimeFolder.getChildFile(InstanceLock::kFileName)));
    for (const auto& probe : probes)
        if (!probe->isFree())
            return;
    for (const auto& file : earlier)
        file.deleteFile();
}
