#include "library/tbx/RegularFileReader.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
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
} // namespace

RegularFileReader::Outcome RegularFileReader::read(const juce::File& file, juce::MemoryBlock& bytes,
                                                   juce::int64 limit, Owner owner)
{
    bytes.reset();
    if (file == juce::File())
        return Outcome::missing;

    const OpenDescriptor opened(
        ::open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (opened.fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? Outcome::missing : Outcome::refused;

    struct stat info
    {
    };
    if (::fstat(opened.fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > limit)
        return Outcome::refused;
    // A regular file: reads wait for the disk, as they should.
    const int flags = ::fcntl(opened.fd, F_GETFL);
    if (flags < 0 || ::fcntl(opened.fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return Outcome::refused;
    if (owner == Owner::user && info.st_uid != ::getuid())
        return Outcome::refused;

    // Room for one byte past the limit shows a file that grew beyond it.
    const auto room = static_cast<size_t>(std::max<juce::int64>(limit, 0)) + 1;
    juce::MemoryBlock content(std::min(room, static_cast<size_t>(info.st_size) + 1));
    size_t used = 0;
    for (;;)
    {
        if (used == content.getSize())
        {
            if (used == room)
                return Outcome::refused;
            content.setSize(std::min(room, used * 2));
        }
        const auto count =
            ::read(opened.fd, static_cast<char*>(content.getData()) + used, content.getSize() - used);
        if (count == 0)
            break;
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return Outcome::refused;
        used += static_cast<size_t>(count);
    }
    content.setSize(used);
    bytes.swapWith(content);
    return Outcome::read;
}
