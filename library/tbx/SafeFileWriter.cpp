#include "library/tbx/SafeFileWriter.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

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
    as much of it as leaves room for the dot, a number and ".tmp" within the
    longest name a file system takes. */
juce::String siblingStem(const juce::String& targetName)
{
    constexpr size_t kAdded = 16; // ".", "_", up to ten digits, ".tmp"
    auto stem = targetName;
    while (stem.isNotEmpty() && stem.getNumBytesAsUTF8() + kAdded > NAME_MAX)
        stem = stem.dropLastCharacters(1);
    return stem;
}

/** True for the names that siblings of target take: ".<stem>.tmp", or with a
    number after the stem when that one was taken (".<stem>2.tmp", ".<stem>_2.tmp"). */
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
            file.deleteFile();
    }
}

/** Claims a fresh sibling name for target for as long as it lives. */
class SiblingClaim
{
public:
    explicit SiblingClaim(const juce::File& target)
    {
        const std::lock_guard<std::mutex> lock(siblingsInUseMutex);
        removeStaleSiblings(target);
        const auto folder = target.getParentDirectory();
        const auto stem = "." + siblingStem(target.getFileName());
        m_file = folder.getNonexistentChildFile(stem, ".tmp", false);
        while (siblingsInUse.count(m_file.getFullPathName()) != 0)
            m_file = folder.getChildFile(stem + "_" + juce::String(++m_number) + ".tmp");
        siblingsInUse.insert(m_file.getFullPathName());
    }

    ~SiblingClaim()
    {
        const std::lock_guard<std::mutex> lock(siblingsInUseMutex);
        siblingsInUse.erase(m_file.getFullPathName());
    }

    const juce::File& getFile() const { return m_file; }

private:
    juce::File m_file;
    int m_number = 1;

    JUCE_DECLARE_NON_COPYABLE(SiblingClaim)
};

/** The file a save of target writes: target itself, or the file its chain
    of symbolic links ends at (one that does not exist yet included), so that
    the links stay. None when the chain cannot be read, loops or is too long. */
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
        char destination[PATH_MAX];
        const auto length = ::readlink(file.getFullPathName().toRawUTF8(), destination, sizeof destination);
        if (length <= 0 || static_cast<size_t>(length) >= sizeof destination)
            return {};
        const auto path = juce::String::fromUTF8(destination, static_cast<int>(length));
        file = path.startsWithChar('/') ? juce::File(path) : file.getParentDirectory().getChildFile(path);
    }
    return {};
}

/** Gives the sibling what the user set on the file it replaces: its mode
    and, where this user may set them, its owner or at least its group. */
bool takeOwnershipAndMode(const juce::File& sibling, const struct stat& old)
{
    const auto path = sibling.getFullPathName().toRawUTF8();
    // When neither can be set, the sibling keeps this user's own; the mode
    // is set last, since a change of owner clears the set-id bits.
    const bool owned =
        ::chown(path, old.st_uid, old.st_gid) == 0 || ::chown(path, static_cast<uid_t>(-1), old.st_gid) == 0;
    juce::ignoreUnused(owned);
    return ::chmod(path, old.st_mode & 07777) == 0;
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
    // behind their back; a new file gets the default mode.
    struct stat old
    {
    };
    const bool replacing = ::stat(target.getFullPathName().toRawUTF8(), &old) == 0;
    if (replacing && (!S_ISREG(old.st_mode) || ::access(target.getFullPathName().toRawUTF8(), W_OK) != 0))
        return false;

    // The sibling is deleted by the TemporaryFile unless it was renamed.
    const SiblingClaim claim(target);
    const juce::TemporaryFile sibling(target, claim.getFile());
    juce::int64 written = 0;
    {
        juce::FileOutputStream stream(sibling.getFile(), static_cast<size_t>(juce::jmax(16, bufferSize)));
        if (stream.failedToOpen())
            return false;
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
        // flush() also syncs the file to disk; without it the stream empties
        // its buffer when it closes, and the size check below tells whether
        // every byte arrived.
        if (sync == Sync::toDisk)
            stream.flush();
        if (stream.getStatus().failed())
            return false;
        written = stream.getPosition();
    }

    // The stream does not notice a short write when it empties its buffer (a
    // full disk, a file size limit), so the file must hold every byte written.
    if (sibling.getFile().getSize() != written)
        return false;
    if (replacing && !takeOwnershipAndMode(sibling.getFile(), old))
        return false;

    if (injectedRenameFailure.load() || !replace(sibling.getFile(), target, sync))
        return false;
    if (sync == Sync::toDisk)
        syncFolder(folder);
    return true;
}
