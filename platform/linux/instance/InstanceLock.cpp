#include "platform/linux/instance/InstanceLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

InstanceLock::InstanceLock(const juce::File& folder)
{
    const auto path = folder.getChildFile(kFileName).getFullPathName();
    const int fd = open(path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        m_heldByAnother = errno == EWOULDBLOCK;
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
