#include "library/tbx/RegularFileReader.h"

#include "library/tbx/TBXUtilities.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** Closes the descriptor it holds. */
struct OpenDescriptor
{
    explicit OpenDescriptor(int descriptor) : fd(descriptor) {}
    ~OpenDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    OpenDescriptor(const OpenDescriptor&) = delete;
    OpenDescriptor& operator=(const OpenDescriptor&) = delete;

    const int fd;
};

/** Opens the path (relative to the folder) for reading without waiting,
    again when a signal interrupts. */
int openWithoutWaiting(int folder, const char* path)
{
    for (;;)
    {
        const int fd = ::openat(folder, path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0 || errno != EINTR)
            return fd;
    }
}

/** What an open that failed with the error says about the path. Only an
    error about what is there refuses it; anything else may pass. */
RegularFileReader::Outcome outcomeOfOpenError(int error)
{
    switch (error)
    {
    case ENOENT:
    case ENOTDIR:
        return RegularFileReader::Outcome::missing;
    case EACCES:
    case EPERM:
    case ELOOP:  // a loop of links: no file at its end
    case ENXIO:  // a socket, or a device without its driver
    case ENODEV: // the same
    case EFBIG:  // larger than an offset can tell
    case EOVERFLOW:
        return RegularFileReader::Outcome::refused;
    default:
        return RegularFileReader::Outcome::failed;
    }
}

/** Reads from the descriptor until its end into content, which starts at the
    first size and grows up to room bytes; a file that fills the room is
    refused. */
RegularFileReader::Outcome readToTheEnd(int fd, size_t first, size_t room, juce::MemoryBlock& content)
{
    content.setSize(first);
    size_t used = 0;
    for (;;)
    {
        if (used == content.getSize())
        {
            if (used == room)
                return RegularFileReader::Outcome::refused;
            content.setSize(std::min(room, used * 2));
        }
        const auto count = ::read(fd, static_cast<char*>(content.getData()) + used, content.getSize() - used);
        if (count == 0)
            break;
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return RegularFileReader::Outcome::failed;
        used += static_cast<size_t>(count);
    }
    content.setSize(used);
    return RegularFileReader::Outcome::read;
}
/** Whether the path (relative to the folder) is a symbolic link that
    neither the user nor root owns. */
bool isOthersLink(int folder, const char* path)
{
    struct stat info
    {
    };
    return ::fstatat(folder, path, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode) &&
           info.st_uid != ::getuid() && info.st_uid != 0;
}

/** Reads the path, relative to the folder, as RegularFileReader::read() does. */
RegularFileReader::Outcome readAt(int folder, const char* path, juce::MemoryBlock& bytes, juce::int64 limit,
                                  RegularFileReader::Owner owner)
{
    using Outcome = RegularFileReader::Outcome;
    bytes.reset();
    if (owner == RegularFileReader::Owner::user && isOthersLink(folder, path))
        return Outcome::refused;

    const OpenDescriptor opened(openWithoutWaiting(folder, path));
    if (opened.fd < 0)
        return outcomeOfOpenError(errno);

    struct stat info
    {
    };
    if (::fstat(opened.fd, &info) != 0)
        return Outcome::failed;
    if (!S_ISREG(info.st_mode) || info.st_size > limit)
        return Outcome::refused;
    if (owner == RegularFileReader::Owner::user && info.st_uid != ::getuid())
        return Outcome::refused;
    // A regular file: reads wait for the disk, as they should.
    const int flags = ::fcntl(opened.fd, F_GETFL);
    if (flags < 0 || ::fcntl(opened.fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return Outcome::failed;

    // Room for one byte past the limit shows a file that grew beyond it.
    const auto room = static_cast<size_t>(std::max<juce::int64>(limit, 0)) + 1;
    juce::MemoryBlock content;
    try
    {
        const auto outcome =
            readToTheEnd(opened.fd, std::min(room, static_cast<size_t>(info.st_size) + 1), room, content);
        if (outcome != Outcome::read)
            return outcome;
    }
    catch (const std::bad_alloc&)
    {
        return Outcome::failed;
    }
    bytes.swapWith(content);
    return Outcome::read;
}
} // namespace

RegularFileReader::Outcome RegularFileReader::read(const juce::File& file, juce::MemoryBlock& bytes,
                                                   juce::int64 limit, Owner owner)
{
    if (file == juce::File())
    {
        bytes.reset();
        return Outcome::missing;
    }
    return readAt(AT_FDCWD, file.getFullPathName().toRawUTF8(), bytes, limit, owner);
}

RegularFileReader::Outcome RegularFileReader::readInFolder(int folder, const juce::String& name,
                                                           juce::MemoryBlock& bytes, juce::int64 limit,
                                                           Owner owner)
{
    if (folder < 0 || !isNameInFolder(name))
    {
        bytes.reset();
        return Outcome::missing;
    }
    return readAt(folder, name.toRawUTF8(), bytes, limit, owner);
}
