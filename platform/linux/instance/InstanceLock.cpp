#include "platform/linux/instance/InstanceLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** A record is one absolute path and a line end; longer ones are refused. */
constexpr size_t kMaxRecordBytes = 4096;
} // namespace

InstanceLock::InstanceLock(const juce::File& folder)
{
    const auto path = folder.getChildFile(kFileName).getFullPathName();
    const int fd = open(path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    // Another user's file is not the user's lock, whoever holds it.
    struct stat info = {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid())
    {
        close(fd);
        return;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        m_heldByAnother = errno == EWOULDBLOCK;
        close(fd);
        return;
    }
    // An earlier holder's socket is gone with it.
    if (ftruncate(fd, 0) != 0)
    {
        close(fd);
        return;
    }
    m_fd = fd;
}

InstanceLock::~InstanceLock()
{
    // The file stays: removing it would let a third launch lock a new file
    // while a second still waits on the old one.
    if (m_fd >= 0)
        close(m_fd);
}

bool InstanceLock::recordSocket(const juce::File& socket)
{
    const auto record = socket.getFullPathName() + "\n";
    const auto size = record.getNumBytesAsUTF8();
    if (m_fd < 0 || size > kMaxRecordBytes)
        return false;
    // Written once, into the file the lock cleared: a reader sees the whole
    // line or a part without its end, which it does not take.
    const char* data = record.toRawUTF8();
    for (size_t done = 0; done < size;)
    {
        const auto written = pwrite(m_fd, data + done, size - done, static_cast<off_t>(done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

juce::File InstanceLock::recordedSocket(const juce::File& folder)
{
    const auto path = folder.getChildFile(kFileName).getFullPathName();
    const int fd = open(path.toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return {};
    struct stat info = {};
    char bytes[kMaxRecordBytes + 1];
    ssize_t count = -1;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == getuid())
    {
        do
            count = pread(fd, bytes, sizeof(bytes), 0);
        while (count < 0 && errno == EINTR);
    }
    close(fd);
    if (count < 2 || static_cast<size_t>(count) > kMaxRecordBytes || bytes[0] != '/' ||
        bytes[count - 1] != '\n' || std::memchr(bytes, '\0', static_cast<size_t>(count)) != nullptr)
        return {};
    const auto text = juce::String::fromUTF8(bytes, static_cast<int>(count - 1));
    if (text.containsChar('\n'))
        return {};
    return juce::File(text);
}
