#include "platform/userstore/StoredBankFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/userstore/UserTemporaryFolder.h"

namespace
{
int openFile(const juce::File& file, int flags)
{
    return ::open(file.getFullPathName().toRawUTF8(), flags | O_CLOEXEC | O_NOFOLLOW, 0600);
}

/** Takes the exclusive lock of an open file; waits for it when asked. */
bool lockOpenFile(int fd, bool wait)
{
    int result = 0;
    do
        result = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    while (result != 0 && errno == EINTR);
    return result == 0;
}

/** The file opened and locked; -1 when either failed. */
int openLocked(const juce::File& file, int flags, bool wait)
{
    const int fd = openFile(file, flags);
    if (fd < 0)
        return -1;
    if (!lockOpenFile(fd, wait))
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

/** A new folder, mode 0700, named by the prefix and six unique characters. */
juce::File makeUniqueFolder(const juce::File& parent, const juce::String& prefix)
{
    std::string pattern = parent.getChildFile(prefix + "XXXXXX").getFullPathName().toStdString();
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    return juce::File(juce::String::fromUTF8(pattern.c_str()));
}

/** A real folder (not a symbolic link) of the user's. */
bool isOwnFolder(const juce::File& folder)
{
    struct stat info = {};
    return ::lstat(folder.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid();
}

std::mutex& acquireMutex()
{
    static std::mutex mutex;
    return mutex;
}

/** The folder handed out last, and the per-user folder it was made for. */
struct Latest
{
    std::weak_ptr<StoredBankFolder> folder;
    juce::File usual;
};

Latest& latest()
{
    static Latest made;
    return made;
}
} // namespace

StoredBankFolder::StoredBankFolder(juce::File folder, int lock, juce::File foreign)
    : m_folder(std::move(folder)), m_lock(lock), m_foreign(std::move(foreign))
{
}

StoredBankFolder::~StoredBankFolder()
{
    // Removed while still locked: a clean-up meanwhile leaves it alone.
    m_folder.deleteRecursively();
    if (m_lock >= 0)
        ::close(m_lock);
}

std::shared_ptr<StoredBankFolder> StoredBankFolder::acquire()
{
    const std::lock_guard<std::mutex> lock(acquireMutex());
    const auto usual = UserTemporaryFolder::getPath();
    auto& last = latest();
    if (auto existing = last.folder.lock(); existing != nullptr && last.usual == usual)
        return existing;

    std::shared_ptr<StoredBankFolder> made;
    if (const auto parent = UserTemporaryFolder::prepare(); parent != juce::File())
        made = makeIn(parent);
    else if (UserTemporaryFolder::belongsToAnotherUser(usual))
        made = makeBeside(usual);
    last.folder = made;
    last.usual = usual;
    return made;
}

void StoredBankFolder::removeUnusedFolders(const juce::File& parent)
{
    for (const auto& entry :
         juce::RangedDirectoryIterator(parent, false, juce::String(kPrefix) + "*",
                                       juce::File::findDirectories, juce::File::FollowSymlinks::no))
    {
        const auto folder = entry.getFile();
        if (!isOwnFolder(folder))
            continue;
        // Without a lock file it was left half made: folders are only made
        // under the parent lock, which this process holds now.
        const int fd = openFile(folder.getChildFile(kLockFileName), O_RDWR);
        if (fd < 0 && errno != ENOENT)
            continue;
        if (fd < 0 || lockOpenFile(fd, false))
            folder.deleteRecursively();
        if (fd >= 0)
            ::close(fd);
    }
}

std::unique_ptr<StoredBankFolder> StoredBankFolder::makeIn(const juce::File& parent)
{
    // Held only while folders are made or removed, never while a folder is in use.
    const int parentLock = openLocked(parent.getChildFile(kParentLockFileName), O_RDWR | O_CREAT, true);
    if (parentLock < 0)
        return nullptr;
    removeUnusedFolders(parent);

    std::unique_ptr<StoredBankFolder> made;
    if (const auto folder = makeUniqueFolder(parent, kPrefix); folder != juce::File())
    {
        const int lock = openLocked(folder.getChildFile(kLockFileName), O_RDWR | O_CREAT | O_EXCL, false);
        if (lock >= 0)
            made.reset(new StoredBankFolder(folder, lock, {}));
        else
            folder.deleteRecursively();
    }
    ::close(parentLock);
    return made;
}

std::unique_ptr<StoredBankFolder> StoredBankFolder::makeBeside(const juce::File& foreign)
{
    const auto folder = makeUniqueFolder(foreign.getParentDirectory(), foreign.getFileName() + "-");
    if (folder == juce::File())
        return nullptr;
    const int lock = openLocked(folder.getChildFile(kLockFileName), O_RDWR | O_CREAT | O_EXCL, false);
    if (lock < 0)
    {
        folder.deleteRecursively();
        return nullptr;
    }
    return std::unique_ptr<StoredBankFolder>(new StoredBankFolder(folder, lock, foreign));
}
