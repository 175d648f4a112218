#include "common/DataCenter/SafeFileWriter.h"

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
} // namespace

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
        if (!writer(stream))
            return false;
        stream.flush(); // also syncs the file to disk
        if (stream.getStatus().failed())
            return false;
        written = stream.getPosition();
    }

    // The stream does not notice a short write when it empties its buffer (a
    // full disk, a file size limit), so the file must hold every byte written.
    if (sibling.getFile().getSize() != written)
        return false;

    if (std::rename(sibling.getFile().getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) !=
        0)
        return false;
    syncFolder(folder);
    return true;
}
