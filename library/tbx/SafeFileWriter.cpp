#include "library/tbx/SafeFileWriter.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
/** Makes a completed rename durable: the folder entry itself is synced. */
void syncFolder(const juce::File& folder)
{
    const int fd = ::open(folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

/** Siblings last written before this moment were left by an earlier process
    that ended inside a write. */
const timespec processStart = []
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}();

/** The siblings this process is writing now; they are never removed. */
std::mutex siblingsInUseMutex;
std::set<juce::String> siblingsInUse;

bool isOlderThanThisProcess(const juce::File& file)
{
    struct stat info
    {
    };
    if (::lstat(file.getFullPathName().toRawUTF8(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const auto& t = info.st_mtim;
    return t.tv_sec < processStart.tv_sec ||
           (t.tv_sec == processStart.tv_sec && t.tv_nsec < processStart.tv_nsec);
}

/** The part of a target's name that its siblings carry: the whole name, or
    as much of it as leaves room for the dot, a random number and ".tmp"
    within the longest name a file system takes. */
juce::String siblingStem(const juce::String& targetName)
{
    constexpr size_t kAdded = 16; // ".", "_", up to ten digits, ".tmp"
    auto stem = targetName;
    while (stem.isNotEmpty() && stem.getNumBytesAsUTF8() + kAdded > NAME_MAX)
        stem = stem.dropLastCharacters(1);
    return stem;
}

/** True for the names that siblings of target take: ".<stem>.tmp", or with a
    random number after the stem when that one was taken (".<stem>_1234.tmp";
    earlier versions wrote ".<stem>2.tmp" as well). */
bool isSiblingName(const juce::String& candidate, const juce::String& targetName)
{
    const juce::String prefix = "." + siblingStem(targetName);
    if (!candidate.startsWith(prefix) || !candidate.endsWith(".tmp"))
        return false;
    auto number = candidate.substring(prefix.length(), candidate.length() - 4);
    if (number.startsWithChar('_'))
        number = number.substring(1);
    return number.isEmpty() ? candidate.length() == prefix.length() + 4 : number.containsOnly("0123456789");
}

/** Removes the siblings of target that an earlier process left behind. Called
    with siblingsInUseMutex held. */
void removeStaleSiblings(const juce::File& target)
{
    // Every hidden ".tmp" file is looked at: a pattern made from the name
    // would split at its commas and semicolons.
    const auto name = target.getFileName();
    for (const auto& entry :
         juce::RangedDirectoryIterator(target.getParentDirectory(), false, ".*.tmp", juce::File::findFiles))
    {
        const auto file = entry.getFile();
        if (isSiblingName(file.getFileName(), name) && siblingsInUse.count(file.getFullPathName()) == 0 &&
            isOlderThanThisProcess(file))
            ::unlink(file.getFullPathName().toRawUTF8());
    }
}

/** A number for a sibling name that nobody can foresee. */
juce::uint32 randomNumber()
{
    return static_cast<juce::uint32>(std::random_device{}());
}

/** A sibling file made for one write of target alone: created anew by this
    process (an existing name, a planted link included, is never opened but
    another name taken), readable only by the user until the write gives it
    its mode, and removed again unless it was put in target's place. */
class Sibling
{
public:
    explicit Sibling(const juce::File& target)
    {
        constexpr int kMaxNames = 100;
        const std::lock_guard<std::mutex> lock(siblingsInUseMutex);
        removeStaleSiblings(target);
        const auto folder = target.getParentDirectory();
        const auto stem = "." + siblingStem(target.getFileName());
        for (int attempt = 0; attempt < kMaxNames; ++attempt)
        {
            const auto file = folder.getChildFile(
                attempt == 0 ? stem + ".tmp" : stem + "_" + juce::String(randomNumber()) + ".tmp");
            m_fd = ::open(file.getFullPathName().toRawUTF8(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (m_fd >= 0)
            {
                m_file = file;
                siblingsInUse.insert(m_file.getFullPathName());
                return;
            }
            if (errno != EEXIST)
                return;
        }
    }

    ~Sibling()
    {
        close();
        if (m_file == juce::File())
            return;
        if (!m_replacedTarget)
            ::unlink(m_file.getFullPathName().toRawUTF8());
        const std::lock_guard<std::mutex> lock(siblingsInUseMutex);
        siblingsInUse.erase(m_file.getFullPathName());
    }

    bool isOpen() const { return m_fd >= 0; }
    int getDescriptor() const { return m_fd; }
    const juce::File& getFile() const { return m_file; }

    /** Closes the file; false when the system reports that data were lost. */
    bool close()
    {
        const int fd = std::exchange(m_fd, -1);
        return fd < 0 || ::close(fd) == 0;
    }

    /** Marks the sibling as now being the target's file. */
    void replacedTarget() { m_replacedTarget = true; }

private:
    juce::File m_file;
    int m_fd = -1;
    bool m_replacedTarget = false;

    JUCE_DECLARE_NON_COPYABLE(Sibling)
};

/** Buffered writes to an open file. Unlike a file stream, it reports every
    failed or short write, that of the buffer it empties last included. */
class DescriptorOutputStream : public juce::OutputStream
{
public:
    DescriptorOutputStream(int fd, size_t bufferSize) : m_fd(fd), m_buffer(bufferSize) {}

    /** Empties the buffer into the file; syncing to disk is the caller's. */
    void flush() override { flushBuffer(); }

    juce::int64 getPosition() override { return m_position; }

    /** Seeks even after a failed write, as a file stream does, so that a
        writer going back to its header keeps its own bookkeeping; the
        failure stays reported by hasFailed(). */
    bool setPosition(juce::int64 position) override
    {
        if (position == m_position)
            return true;
        flushBuffer();
        if (position < 0 || ::lseek(m_fd, static_cast<off_t>(position), SEEK_SET) != position)
        {
            m_failed = true;
            return false;
        }
        m_position = position;
        return true;
    }

    /** The position moves on by every byte given, written or not, as it
        does in a file stream. */
    bool write(const void* data, size_t numBytes) override
    {
        m_position += static_cast<juce::int64>(numBytes);
        if (m_failed)
            return false;
        if (m_used + numBytes > m_buffer.size())
        {
            if (!flushBuffer())
                return false;
            if (numBytes >= m_buffer.size())
                return writeAll(static_cast<const char*>(data), numBytes);
        }
        std::memcpy(m_buffer.data() + m_used, data, numBytes);
        m_used += numBytes;
        return true;
    }

    bool hasFailed() const { return m_failed; }

private:
    bool flushBuffer()
    {
        const bool written = m_used == 0 || writeAll(m_buffer.data(), m_used);
        m_used = 0;
        return written && !m_failed;
    }

    bool writeAll(const char* data, size_t numBytes)
    {
        while (numBytes > 0)
        {
            const auto done = ::write(m_fd, data, numBytes);
            if (done < 0 && errno == EINTR)
                continue;
            if (done <= 0)
            {
                m_failed = true;
                return false;
            }
            data += done;
            numBytes -= static_cast<size_t>(done);
        }
        return true;
    }

    const int m_fd;
    std::vector<char> m_buffer;
    size_t m_used = 0;
    juce::int64 m_position = 0;
    bool m_failed = false;
};

/** Whether this user may follow link, as the kernel's rule for shared
    folders allows: in a sticky folder that others may write, only the
    user's own links and those of the folder's owner are followed, so that
    nobody can point the user's saves at a file of their choice. */
bool mayFollow(const juce::File& link, const struct stat& linkInfo)
{
    if (linkInfo.st_uid == ::geteuid())
        return true;
    struct stat folder
    {
    };
    if (::stat(link.getParentDirectory().getFullPathName().toRawUTF8(), &folder) != 0)
        return false;
    constexpr mode_t shared = S_ISVTX | S_IWOTH;
    return (folder.st_mode & shared) != shared || linkInfo.st_uid == folder.st_uid;
}

/** The file a save of target writes: target itself, or the file its chain
    of symbolic links ends at (one that does not exist yet included), so that
    the links stay. None when the chain cannot be read, loops, is too long or
    holds a link that may not be followed. */
juce::File resolveLinks(const juce::File& target)
{
    constexpr int kMaxLinks = 40; // as the system's own path lookup allows
    juce::File file = target;
    for (int links = 0; links <= kMaxLinks; ++links)
    {
        struct stat info
        {
        };
        if (::lstat(file.getFullPathName().toRawUTF8(), &info) != 0 || !S_ISLNK(info.st_mode))
            return file;
        if (!mayFollow(file, info))
            return {};
        char destination[PATH_MAX];
        const auto length = ::readlink(file.getFullPathName().toRawUTF8(), destination, sizeof destination);
        if (length <= 0 || static_cast<size_t>(length) >= sizeof destination)
            return {};
        const auto path = juce::String::fromUTF8(destination, static_cast<int>(length));
        file = path.startsWithChar('/') ? juce::File(path) : file.getParentDirectory().getChildFile(path);
    }
    return {};
}

/** The process's file creation mask, read where the system tells it, so
    that no other thread creates a file while the mask is changed to read it. */
mode_t currentUmask()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    static std::mutex maskMutex;
    const std::lock_guard<std::mutex> lock(maskMutex);
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

/** Gives the sibling what the user set on the file it replaces: its mode
    and, where this user may set them, its owner or at least its group; or,
    with no file replaced, the mode a newly created file gets. */
bool takeOwnershipAndMode(int fd, const struct stat* old)
{
    if (old == nullptr)
    {
        // A file system that keeps no modes (a memory stick's) refuses the
        // change; the file then has the mode that file system gives all.
        ::fchmod(fd, 0666 & ~currentUmask());
        return true;
    }
    // When neither can be set, the sibling keeps this user's own; the mode
    // is set last, since a change of owner clears the set-id bits.
    const bool owned =
        ::fchown(fd, old->st_uid, old->st_gid) == 0 || ::fchown(fd, static_cast<uid_t>(-1), old->st_gid) == 0;
    juce::ignoreUnused(owned);
    return ::fchmod(fd, old->st_mode & 07777) == 0;
}

std::atomic<juce::int64> injectedFailAfterBytes{-1};
std::atomic<bool> injectedRenameFailure{false};

/** Passes writes on until a byte limit, then fails them all. */
class FailingOutputStream : public juce::OutputStream
{
public:
    FailingOutputStream(juce::OutputStream& target, juce::int64 limit) : m_target(target), m_limit(limit) {}

    void flush() override { m_target.flush(); }
    bool setPosition(juce::int64 position) override { return m_target.setPosition(position); }
    juce::int64 getPosition() override { return m_target.getPosition(); }

    bool write(const void* data, size_t numBytes) override
    {
        if (m_failed || m_written + static_cast<juce::int64>(numBytes) > m_limit)
        {
            m_failed = true;
            return false;
        }
        m_written += static_cast<juce::int64>(numBytes);
        return m_target.write(data, numBytes);
    }

    bool hasFailed() const { return m_failed; }

private:
    juce::OutputStream& m_target;
    const juce::int64 m_limit;
    juce::int64 m_written = 0;
    bool m_failed = false;
};
} // namespace

bool SafeFileWriter::replace(const juce::File& source, const juce::File& target, Sync sync)
{
    const auto from = source.getFullPathName().toRawUTF8();
    const auto to = target.getFullPathName().toRawUTF8();
    if (sync == Sync::none && ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE) == 0)
    {
        ::unlink(from);
        return true;
    }
    // No target yet, or a file system that cannot exchange: a plain rename.
    return std::rename(from, to) == 0;
}

void SafeFileWriter::setInjectedFaults(const InjectedFaults& faults)
{
    injectedFailAfterBytes = faults.failAfterBytes;
    injectedRenameFailure = faults.failRename;
}

bool SafeFileWriter::write(const juce::File& requested, const ContentWriter& writer, int bufferSize,
                           Sync sync)
{
    if (requested == juce::File() || writer == nullptr)
        return false;
    const auto target = resolveLinks(requested);
    if (target == juce::File() || target.isDirectory())
        return false;
    const auto folder = target.getParentDirectory();
    if (!folder.isDirectory())
        return false;
    // A file the user may not write (read-only, or immutable) is not replaced
    // behind their back.
    struct stat old
    {
    };
    const bool replacing = ::lstat(target.getFullPathName().toRawUTF8(), &old) == 0;
    if (replacing && (!S_ISREG(old.st_mode) || ::access(target.getFullPathName().toRawUTF8(), W_OK) != 0))
        return false;

    Sibling sibling(target);
    if (!sibling.isOpen())
        return false;
    {
        DescriptorOutputStream stream(sibling.getDescriptor(),
                                      static_cast<size_t>(juce::jmax(16, bufferSize)));
        if (const auto limit = injectedFailAfterBytes.load(); limit >= 0)
        {
            FailingOutputStream failing(stream, limit);
            if (!writer(failing) || failing.hasFailed())
                return false;
        }
        else if (!writer(stream))
        {
            return false;
        }
        stream.flush();
        if (stream.hasFailed())
            return false;
    }
    if (!takeOwnershipAndMode(sibling.getDescriptor(), replacing ? &old : nullptr))
        return false;
    if (sync == Sync::toDisk && ::fsync(sibling.getDescriptor()) != 0)
        return false;
    if (!sibling.close())
        return false;

    if (injectedRenameFailure.load() || !replace(sibling.getFile(), target, sync))
        return false;
    sibling.replacedTarget();
    if (sync == Sync::toDisk)
        syncFolder(folder);
    return true;
}
