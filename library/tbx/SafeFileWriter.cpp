#include "library/tbx/SafeFileWriter.h"

#include <atomic>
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

/** True for the names that siblings of target take: ".<name>.tmp", or with a
    number after the name when that one was taken (".<name>2.tmp", ".<name>_2.tmp"). */
bool isSiblingName(const juce::String& candidate, const juce::String& targetName)
{
    const juce::String prefix = "." + targetName;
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
    const auto name = target.getFileName();
    for (const auto& entry : juce::RangedDirectoryIterator(target.getParentDirectory(), false,
                                                           "." + name + "*.tmp", juce::File::findFiles))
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
        m_file = folder.getNonexistentChildFile("." + target.getFileName(), ".tmp", false);
        while (siblingsInUse.count(m_file.getFullPathName()) != 0)
            m_file =
                folder.getChildFile("." + target.getFileName() + "_" + juce::String(++m_number) + ".tmp");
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

void SafeFileWriter::setInjectedFaults(const InjectedFaults& faults)
{
    injectedFailAfterBytes = faults.failAfterBytes;
    injectedRenameFailure = faults.failRename;
}

bool SafeFileWriter::write(const juce::File& target, const ContentWriter& writer, int bufferSize)
{
    if (target == juce::File() || target.isDirectory() || writer == nullptr)
        return false;
    const auto folder = target.getParentDirectory();
    if (!folder.isDirectory())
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
        stream.flush(); // also syncs the file to disk
        if (stream.getStatus().failed())
            return false;
        written = stream.getPosition();
    }

    // The stream does not notice a short write when it empties its buffer (a
    // full disk, a file size limit), so the file must hold every byte written.
    if (sibling.getFile().getSize() != written)
        return false;

    if (injectedRenameFailure.load() || std::rename(sibling.getFile().getFullPathName().toRawUTF8(),
                                                    target.getFullPathName().toRawUTF8()) != 0)
        return false;
    syncFolder(folder);
    return true;
}
