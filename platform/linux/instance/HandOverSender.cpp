/*
 * Delivers the paths in one connection and reports whether the other side confirmed them.
 * Connecting is repeated, with the address looked up afresh, until the connect deadline. Once
 * connected there is one attempt only: a failed write, a missing reply or a closed connection
 * returns false, and trying again is left to the caller.
 */
#include "platform/linux/instance/HandOverSender.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/linux/instance/HandOverListener.h"
#include "platform/linux/instance/InstanceLock.h"
#include "platform/linux/instance/LocalSocketAddress.h"

namespace
{
/** A socket descriptor closed when it goes out of scope. */
class ScopedSocket
{
public:
    ScopedSocket() : m_fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~ScopedSocket()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    ScopedSocket(const ScopedSocket&) = delete;
    ScopedSocket& operator=(const ScopedSocket&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

bool sendAll(int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        // May accept only part of the data, hence the loop. MSG_NOSIGNAL turns a connection closed
        // by the peer into an error instead of a SIGPIPE that would end the process.
        const auto sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}
} // namespace

bool HandOverSender::send(const juce::File& folder, const juce::StringArray& paths, int connectTimeoutMs)
{
    const auto connectDeadline =
        juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(juce::jmax(0, connectTimeoutMs));
    for (;;)
    {
        // Read at each try: an editor that is starting records its socket
        // once it listens.
        const auto recorded = InstanceLock::recordedSocket(folder);
        const LocalSocketAddress address(recorded != juce::File() ? recorded
                                                                  : HandOverListener::socketFile(folder));
        // A new socket for each try; leaving the loop body closes the previous one.
        ScopedSocket socket;
        if (socket.get() < 0)
            return false;
        if (!address.isValid() || connect(socket.get(), address.get(), address.getSize()) != 0 ||
            !HandOverListener::isSameUser(socket.get()))
        {
            // Checked after the attempt, so that a time-out of 0 still tries once.
            if (juce::Time::getMillisecondCounter() >= connectDeadline)
                return false;
            juce::Thread::sleep(50);
            continue;
        }

        juce::MemoryOutputStream message;
        for (const auto& file : paths)
        {
            // Each path is followed by a zero byte: "/a" and "/b" make six bytes. An empty list
            // sends no bytes at all, just the end of stream.
            message.write(file.toRawUTF8(), file.getNumBytesAsUTF8());
            message.writeByte(0);
        }
        // The listener reads until end of stream, so the writing side must be shut down. Without
        // that it would wait until its read time-out and drop the files.
        if (!sendAll(socket.get(), static_cast<const char*>(message.getData()), message.getDataSize()) ||
            shutdown(socket.get(), SHUT_WR) != 0)
            return false;

        const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(kTimeoutMs);
        for (;;)
        {
            const auto now = juce::Time::getMillisecondCounter();
            pollfd fd = {socket.get(), POLLIN, 0};
            // Past the deadline the poll does not wait, but still picks up a reply that has
            // already arrived.
            const int ready = poll(&fd, 1, now >= deadline ? 0 : static_cast<int>(deadline - now));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return false;
            char taken = 0;
            // A connection closed without a reply byte makes recv return 0, which counts as not
            // taken.
            return recv(socket.get(), &taken, 1, 0) == 1 && taken == 1;
        }
    }
}
