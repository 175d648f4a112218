#include "library/tbx/SafeFileWriter.h"

#include "library/tbx/TBXUtilities.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
/** An open file descriptor, closed when it goes. */
class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    ~Descriptor() { reset(); }

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    int release() { return std::exchange(m_fd, -1); }

    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

/** Makes a completed rename durable: the folder entry itself is synced. */
void syncFolder(int folder)
{
    const Descriptor readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (readable.isOpen())
        ::fsync(readable.get());
}

/** Siblings last written before this moment were left by an earlier process
    that ended inside a write. */
const timespec processStart = []
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}();

/** The siblings this process is writing now, by folder and name; they are
    never removed. */
std::mutex siblingsInUseMutex;
std::set<std::string> siblingsInUse;

/** Names a file in an open folder for siblingsInUse. */
std::string siblingKey(int folder, const std::string& name)
{
    struct stat info
    {
    };
    if (::fstat(folder, &info) != 0)
        return {};
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + "/" + name;
}

bool isOlderThanThisProcess(int folder, const char* name)
{
    struct stat info
    {
    };
    if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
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

/** Removes the siblings of the target in folder that an earlier process left
    behind. Called with siblingsInUseMutex held. */
void removeStaleSiblings(int folder, const juce::String& targetName)
{
    Descriptor listing(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing.isOpen())
        return;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(listing.get()), ::closedir);
    if (dir == nullptr)
        return;
    listing.release();
    while (const dirent* entry = ::readdir(dir.get()))
    {
        const char* name = entry->d_name;
        if (isSiblingName(juce::String::fromUTF8(name), targetName) &&
            siblingsInUse.count(siblingKey(folder, name)) == 0 && isOlderThanThisProcess(folder, name))
            ::unlinkat(folder, name, 0);
    }
}

/** A number for a sibling name that nobody can foresee. */
juce::uint32 randomNumber()
{
    return static_cast<juce::uint32>(std::random_device{}());
}

/** A sibling file made for one write of a target alone: created anew by this
    process in the target's folder (an existing name, a planted link
    included, is never opened but another name taken), readable only by the
    user until the write gives it its mode, and removed again unless it was
    put in the target's place. */
class Sibling
{
public:
    Sibling(int folder, const juce::String& targetName) : m_folder(folder)
    {
        constexpr int kMaxNames = 100;
        const std::lock_guard<std::mutex> lock(siblingsInUseMutex);
        removeStaleSiblings(folder, targetName);
        const auto stem = "." + siblingStem(targetName);
        for (int attempt = 0; attempt < kMaxNames; ++attempt)
        {
            const auto name =
                (attempt == 0 ? stem + ".tmp" : stem + "_" + juce::String(randomNumber()) + ".tmp")
                    .toStdString();
            m_fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (m_fd >= 0)
            {
                m_name = name;
                m_key = siblingKey(folder, name);
                siblingsInUse.insert(m_key);
                return;
            }
            if (errno != EEXIST)
                return;
        }
    }

    ~Sibling()
    {
        close();
        if (m_name.empty())
            return;
        if (!m_replacedTarget)
            ::unlinkat(m_folder, m_name.c_str(), 0);
        const std::lock_guard<std::mutex> lock(siblingsInUseMutex);
        siblingsInUse.erase(m_key);
    }

    bool isOpen() const { return m_fd >= 0; }
    int getDescriptor() const { return m_fd; }
    const std::string& getName() const { return m_name; }

    /** Closes the file; false when the system reports that data were lost. */
    bool close()
    {
        const int fd = std::exchange(m_fd, -1);
        return fd < 0 || ::close(fd) == 0;
    }

    /** Marks the sibling as now being the target's file. */
    void replacedTarget() { m_replacedTarget = true; }

private:
    const int m_folder;
    std::string m_name;
    std::string m_key;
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

/** Whether anyone but this user may change what a folder holds: it has
    another owner, or its group or others may write it (a named entry of an
    access control list that may write shows in the group bits, its mask). */
bool othersMayWrite(const struct stat& folder)
{
    return folder.st_uid != ::geteuid() || (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

/** Which links a save follows. */
enum class Links
{
    /** The user's own and root's always, those of others only where nobody
        but the user may change the folder they are in. */
    safe,
    /** The user's own and root's alone, wherever they are. */
    ownOrRoots
};

/** Whether a save may follow a link found in folder, so that nobody can
    point the user's saves at a file of their choice. */
bool mayFollow(const struct stat& link, const struct stat& folder, Links links)
{
    return link.st_uid == ::geteuid() || link.st_uid == 0 ||
           (links == Links::safe && !othersMayWrite(folder));
}

/** Adds the names of path to the names still to walk, the first one last. */
void pushNames(const std::string& path, std::vector<std::string>& pending)
{
    std::vector<std::string> names;
    for (std::string::size_type start = 0; start < path.size();)
    {
        auto end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start && path.compare(start, end - start, ".") != 0)
            names.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    pending.insert(pending.end(), names.rbegin(), names.rend());
}

/** Where a save writes: the open folder of the file and its name there. */
struct Destination
{
    Descriptor folder;
    std::string name;
};

/** Opens name in folder for the path walk, without following a link. A
    name that must be a folder is opened as one, so that a folder behind an
    automount is mounted rather than seen as its empty mount point (a plain
    path open does not trigger the automount); when the name is no folder,
    it is opened again as it is, to see whether it is a link. */
Descriptor openOnTheWay(int folder, const std::string& name, bool mustBeFolder)
{
    constexpr int kWalk = O_PATH | O_NOFOLLOW | O_CLOEXEC;
    if (mustBeFolder)
    {
        Descriptor entry(::openat(folder, name.c_str(), kWalk | O_DIRECTORY));
        if (entry.isOpen() || errno != ENOTDIR)
            return entry;
    }
    return Descriptor(::openat(folder, name.c_str(), kWalk));
}

/** Where a save of path, relative to the open folder start, writes: that
    file itself, or the file its chain of symbolic links ends at (one that
    does not exist yet included), so that the links stay. The path is walked
    one name at a time from open folders, so that each link, the file's own
    or one to a folder on the way, is judged by the folder it was found in
    and read as it was judged. None when a folder on the way is missing, the
    chain cannot be read, loops, is too long or holds a link that may not be
    followed (then refusedLink is set), or the path names a folder. */
std::optional<Destination> resolveLinks(Descriptor start, const std::string& path, Links rule,
                                        bool& refusedLink)
{
    constexpr int kMaxLinks = 40; // as the system's own path lookup allows
    constexpr int kRoot = O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC;
    refusedLink = false;
    std::vector<std::string> pending;
    pushNames(path, pending);
    Descriptor folder(std::move(start));
    for (int links = 0; folder.isOpen() && !pending.empty();)
    {
        const auto name = pending.back();
        pending.pop_back();
        Descriptor entry = openOnTheWay(folder.get(), name, !pending.empty());
        struct stat info
        {
        };
        if (!entry.isOpen())
        {
            if (errno == ENOENT && pending.empty())
                return Destination{std::move(folder), name};
            return std::nullopt;
        }
        if (::fstat(entry.get(), &info) != 0)
            return std::nullopt;
        if (S_ISLNK(info.st_mode))
        {
            struct stat folderInfo
            {
            };
            if (++links > kMaxLinks || ::fstat(folder.get(), &folderInfo) != 0)
                return std::nullopt;
            if (!mayFollow(info, folderInfo, rule))
            {
                refusedLink = true;
                return std::nullopt;
            }
            char destination[PATH_MAX];
            const auto length = ::readlinkat(entry.get(), "", destination, sizeof destination);
            if (length <= 0 || static_cast<size_t>(length) >= sizeof destination)
                return std::nullopt;
            if (destination[0] == '/')
                folder.reset(::open("/", kRoot));
            pushNames(std::string(destination, static_cast<size_t>(length)), pending);
            continue;
        }
        if (S_ISDIR(info.st_mode) && !pending.empty())
        {
            folder = std::move(entry);
            continue;
        }
        if (S_ISDIR(info.st_mode) || !pending.empty())
            return std::nullopt;
        return Destination{std::move(folder), name};
    }
    return std::nullopt;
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

/** The extended attribute that holds a file's access control list. */
constexpr const char* kAccessList = "system.posix_acl_access";

/** The names of the extended attributes of the open file fd; none where its
    file system keeps none. False when they cannot be read. */
bool listAttributes(int fd, std::vector<std::string>& names)
{
    std::vector<char> list;
    for (;;)
    {
        const auto size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP;
        list.resize(static_cast<size_t>(size));
        const auto got = ::flistxattr(fd, list.data(), list.size());
        if (got >= 0)
        {
            list.resize(static_cast<size_t>(got));
            break;
        }
        if (errno != ERANGE) // ERANGE: one was added meanwhile
            return false;
    }
    for (size_t start = 0; start < list.size();)
    {
        const auto end = std::find(list.begin() + static_cast<std::ptrdiff_t>(start), list.end(), '\0');
        names.emplace_back(list.begin() + static_cast<std::ptrdiff_t>(start), end);
        start = static_cast<size_t>(end - list.begin()) + 1;
    }
    return true;
}

/** The value of one extended attribute of the open file fd. */
bool readAttribute(int fd, const std::string& name, std::vector<char>& value)
{
    for (;;)
    {
        const auto size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0)
            return false;
        value.resize(static_cast<size_t>(size));
        const auto got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got >= 0)
        {
            value.resize(static_cast<size_t>(got));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

/** Gives the sibling the extended attributes of the file it replaces: its
    user attributes and its access control list exactly (a list the sibling
    took from the folder's default one is removed when the old file had
    none), the others where the system lets this user set them. False when
    one that must be kept cannot be. */
bool takeAttributes(int from, int to)
{
    std::vector<std::string> names;
    if (!listAttributes(from, names))
        return false;
    bool hadAccessList = false;
    for (const auto& name : names)
    {
        const bool required = name.rfind("user.", 0) == 0 || name == kAccessList;
        hadAccessList = hadAccessList || name == kAccessList;
        std::vector<char> value;
        const bool taken = readAttribute(from, name, value) &&
                           ::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) == 0;
        const bool refused = errno == EPERM || errno == EACCES || errno == ENOTSUP;
        if (!taken && errno != ENODATA && (required || !refused)) // ENODATA: removed meanwhile
            return false;
    }
    return hadAccessList || ::fremovexattr(to, kAccessList) == 0 || errno == ENODATA || errno == ENOTSUP;
}

/** Gives the sibling what the user set on the file it replaces (old, open
    as oldFd): its mode, access control list and user attributes and, where
    this user may set them, its owner or at least its group and its other
    attributes; or, with no file replaced, the mode a newly created file
    gets. */
bool takeOwnershipAndMode(int fd, const struct stat* old, int oldFd)
{
    if (old == nullptr)
    {
        // A file system that keeps no modes (a memory stick's) refuses the
        // change; the file then has the mode that file system gives all.
        ::fchmod(fd, 0666 & ~currentUmask());
        return true;
    }
    // When neither can be set, the sibling keeps this user's own; the
    // attributes follow, since a change of owner drops some, and the mode
    // comes last, since a change of owner clears the set-id bits.
    const bool owned =
        ::fchown(fd, old->st_uid, old->st_gid) == 0 || ::fchown(fd, static_cast<uid_t>(-1), old->st_gid) == 0;
    juce::ignoreUnused(owned);
    return takeAttributes(oldFd, fd) && ::fchmod(fd, old->st_mode & 07777) == 0;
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

/** Puts the file from in the place of to, as SafeFileWriter::replace does. */
bool replaceAt(int fromFolder, const char* from, int toFolder, const char* to, SafeFileWriter::Sync sync)
{
    if (sync == SafeFileWriter::Sync::none &&
        ::renameat2(fromFolder, from, toFolder, to, RENAME_EXCHANGE) == 0)
    {
        ::unlinkat(fromFolder, from, 0);
        return true;
    }
    // No target yet, or a file system that cannot exchange: a plain rename.
    return ::renameat(fromFolder, from, toFolder, to) == 0;
}

/** Opens the regular file name in folder, which info describes, to read its
    attributes: for reading, or for writing where the user may only write
    it. Anything else put there meanwhile is not opened. */
Descriptor openToCopy(int folder, const char* name, const struct stat& info)
{
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    Descriptor file(::openat(folder, name, O_RDONLY | kFlags));
    if (!file.isOpen() && errno == EACCES)
        file.reset(::openat(folder, name, O_WRONLY | kFlags));
    struct stat opened
    {
    };
    if (file.isOpen() &&
        (::fstat(file.get(), &opened) != 0 || opened.st_dev != info.st_dev || opened.st_ino != info.st_ino))
        file.reset();
    return file;
}

/** Writes the file at the destination, as SafeFileWriter::writeWithOutcome() describes. */
SafeFileWriter::Outcome writeTo(const Destination& destination, const SafeFileWriter::ContentWriter& writer,
                                int bufferSize, SafeFileWriter::Sync sync)
{
    const int folder = destination.folder.get();
    const char* name = destination.name.c_str();
    // A file the user may not write (read-only, or immutable) is not replaced
    // behind their back.
    struct stat old
    {
    };
    const bool replacing = ::fstatat(folder, name, &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (!replacing && errno != ENOENT)
        return SafeFileWriter::Outcome::failed;
    Descriptor oldFile;
    if (replacing)
    {
        if (!S_ISREG(old.st_mode) || ::faccessat(folder, name, W_OK, 0) != 0)
            return SafeFileWriter::Outcome::failed;
        oldFile = openToCopy(folder, name, old);
        if (!oldFile.isOpen())
            return SafeFileWriter::Outcome::failed;
    }

    Sibling sibling(folder, juce::String::fromUTF8(name));
    if (!sibling.isOpen())
        return SafeFileWriter::Outcome::failed;
    {
        DescriptorOutputStream stream(sibling.getDescriptor(),
                                      static_cast<size_t>(juce::jmax(16, bufferSize)));
        if (const auto limit = injectedFailAfterBytes.load(); limit >= 0)
        {
            FailingOutputStream failing(stream, limit);
            if (!writer(failing) || failing.hasFailed())
                return SafeFileWriter::Outcome::failed;
        }
        else if (!writer(stream))
        {
            return SafeFileWriter::Outcome::failed;
        }
        stream.flush();
        if (stream.hasFailed())
            return SafeFileWriter::Outcome::failed;
    }
    if (!takeOwnershipAndMode(sibling.getDescriptor(), replacing ? &old : nullptr, oldFile.get()))
        return SafeFileWriter::Outcome::failed;
    oldFile.reset();
    if (sync == SafeFileWriter::Sync::toDisk && ::fsync(sibling.getDescriptor()) != 0)
        return SafeFileWriter::Outcome::failed;
    if (!sibling.close())
        return SafeFileWriter::Outcome::failed;

    if (injectedRenameFailure.load() || !replaceAt(folder, sibling.getName().c_str(), folder, name, sync))
        return SafeFileWriter::Outcome::failed;
    sibling.replacedTarget();
    if (sync == SafeFileWriter::Sync::toDisk)
        syncFolder(folder);
    return SafeFileWriter::Outcome::written;
}
} // namespace

bool SafeFileWriter::replace(const juce::File& source, const juce::File& target, Sync sync)
{
    return replaceAt(AT_FDCWD, source.getFullPathName().toRawUTF8(), AT_FDCWD,
                     target.getFullPathName().toRawUTF8(), sync);
}

void SafeFileWriter::setInjectedFaults(const InjectedFaults& faults)
{
    injectedFailAfterBytes = faults.failAfterBytes;
    injectedRenameFailure = faults.failRename;
}

bool SafeFileWriter::write(const juce::File& target, const ContentWriter& writer, int bufferSize, Sync sync)
{
    return writeWithOutcome(target, writer, bufferSize, sync) == Outcome::written;
}

SafeFileWriter::Outcome SafeFileWriter::writeWithOutcome(const juce::File& requested,
                                                         const ContentWriter& writer, int bufferSize,
                                                         Sync sync)
{
    if (requested == juce::File() || writer == nullptr)
        return Outcome::failed;
    bool refusedLink = false;
    const auto destination =
        resolveLinks(Descriptor(::open("/", O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC)),
                     requested.getFullPathName().toStdString(), Links::safe, refusedLink);
    if (!destination)
        return refusedLink ? Outcome::refusedLink : Outcome::failed;
    return writeTo(*destination, writer, bufferSize, sync);
}

SafeFileWriter::Outcome SafeFileWriter::writeInFolder(int folder, const juce::String& name,
                                                      const ContentWriter& writer, int bufferSize, Sync sync)
{
    if (folder < 0 || !isNameInFolder(name) || writer == nullptr)
        return Outcome::failed;
    bool refusedLink = false;
    const auto destination = resolveLinks(Descriptor(::fcntl(folder, F_DUPFD_CLOEXEC, 0)), name.toStdString(),
                                          Links::ownOrRoots, refusedLink);
    if (!destination)
        return refusedLink ? Outcome::refusedLink : Outcome::failed;
    return writeTo(*destination, writer, bufferSize, sync);
}
