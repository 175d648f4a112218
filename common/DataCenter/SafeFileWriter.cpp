#include "common/DataCenter/SafeFileWriter.h"

#include <atomic>
#include <cstdio>
#include <fcntl.h>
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
    const juce::TemporaryFile sibling(
        target, folder.getNonexistentChildFile("." + target.getFileName(), ".tmp", false));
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
