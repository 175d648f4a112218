/*
 * Receives file paths over a local socket and answers whether they were taken. The listener's
 * thread runs run(), which accepts one connection at a time; serve() reads it to its end and
 * askReceiver() blocks until the receiver has answered, the time is up or the destructor abandons
 * the wait. Only a taken answer sends the reply byte; in the other cases run() just closes the
 * connection. The pipe m_wake ends both polls when the listener stops.
 */
#include "platform/linux/instance/HandOverListener.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "platform/linux/instance/LocalSocketAddress.h"

namespace
{
// Each path ends with a zero byte. Empty entries are skipped and a tail without its zero is
// dropped: "a", 0, 0, "b", 0, "c" gives a and b.
juce::StringArray splitPaths(const std::vector<char>& bytes)
{
    juce::StringArray paths;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\0')
        {
            if (i > start)
                paths.add(juce::String::fromUTF8(bytes.data() + start, static_cast<int>(i - start)));
            start = i + 1;
        }
    return paths;
}
} // namespace

/** One hand-over's answer: given once by the receiver, awaited by the
    listener's thread, or abandoned when the wait ends first. */
class HandOverListener::PendingAnswer
{
public:
    bool give(bool taken)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // The first outcome stands: a second answer, or one after the wait was abandoned, changes
        // nothing and gets false.
        if (m_state != State::waiting)
            return false;
        m_state = taken ? State::taken : State::refused;
        m_changed.notify_all();
        return true;
    }

    /** True when the files were taken within the time; otherwise the answer
        is abandoned, so that a late one counts for nothing. */
    bool await(int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate covers an answer given before the wait began, as well as spurious
        // wake-ups.
        m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [this] { return m_state != State::waiting; });
        if (m_state == State::waiting)
            m_state = State::abandoned;
        return m_state == State::taken;
    }

    void abandon()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_state == State::waiting)
            m_state = State::abandoned;
        m_changed.notify_all();
    }

private:
    enum class State
    {
        waiting,
        taken,
        refused,
        abandoned
    };

    std::mutex m_mutex;
    std::condition_variable m_changed;
    State m_state = State::waiting;
};

juce::File HandOverListener::socketFile(const juce::File& folder)
{
    return folder.getChildFile(kFileName);
}

bool HandOverListener::isSameUser(int connection)
{
    ucred peer = {};
    socklen_t size = sizeof(peer);
    return getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

HandOverListener::HandOverListener(const juce::File& folder, Receiver receiver)
    : m_path(socketFile(folder)), m_receiver(std::move(receiver))
{
    const LocalSocketAddress address(m_path);
    // When any step of the set-up fails, m_socket stays -1 and no thread starts, so isListening()
    // is false; the destructor still closes the pipe.
    if (!address.isValid() || pipe2(m_wake, O_CLOEXEC) != 0)
        return;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    // bind fails on a path that exists already, so a socket file left behind has to go first.
    unlink(m_path.getFullPathName().toRawUTF8());
    if (bind(fd, address.get(), address.getSize()) != 0 || listen(fd, 8) != 0)
    {
        close(fd);
        return;
    }
    // Set before the thread starts, because run() polls it from its first pass.
    m_socket = fd;
    m_thread = std::thread([this] { run(); });
}

HandOverListener::~HandOverListener()
{
    {
        // m_stopping and m_pending share one mutex: askReceiver() either sees the flag and does
        // not ask, or has published its pending answer, which is abandoned here. Otherwise the
        // join below could last for the whole answer time-out.
        const std::lock_guard<std::mutex> lock(m_pendingMutex);
        m_stopping = true;
        if (m_pending != nullptr)
            m_pending->abandon();
    }
    if (m_thread.joinable())
    {
        const char stop = 1;
        // The byte is never read, so the pipe stays readable: serve() returns on it, and run()
        // then sees it too.
        [[maybe_unused]] const auto written = write(m_wake[1], &stop, 1);
        m_thread.join();
    }
    if (m_socket >= 0)
    {
        close(m_socket);
        unlink(m_path.getFullPathName().toRawUTF8());
    }
    for (const int fd : m_wake)
        if (fd >= 0)
            close(fd);
}

void HandOverListener::run()
{
    for (;;)
    {
        pollfd fds[2] = {{m_socket, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents != 0)
            return;
        if ((fds[0].revents & POLLIN) == 0)
            continue;
        const int connection = accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        if (isSameUser(connection))
            serve(connection);
        close(connection);
    }
}

void HandOverListener::serve(int connection)
{
    std::vector<char> bytes;
    char buffer[4096];
    // One deadline for the whole message, so that a sender passing a few bytes at a time cannot
    // extend it.
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(kReadTimeoutMs);
    for (;;)
    {
        const auto now = juce::Time::getMillisecondCounter();
        if (now >= deadline)
            return;
        pollfd fds[2] = {{connection, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        const int ready = poll(fds, 2, static_cast<int>(deadline - now));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || fds[1].revents != 0)
            return;
        const auto count = read(connection, buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return;
        // End of stream marks the message as complete; a time-out or an error returns instead, and
        // nothing of a partial message reaches the receiver.
        if (count == 0)
            break;
        if (bytes.size() + static_cast<size_t>(count) > static_cast<size_t>(kMaxBytes))
            return;
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
    // Counts the terminators, so empty entries count towards the limit although splitPaths() skips
    // them.
    if (std::count(bytes.begin(), bytes.end(), '\0') > kMaxPaths)
        return;
    if (!askReceiver(splitPaths(bytes)))
        return;
    const char taken = 1;
    [[maybe_unused]] const auto sent = send(connection, &taken, 1, MSG_NOSIGNAL);
}

bool HandOverListener::askReceiver(const juce::StringArray& paths)
{
    if (!m_receiver)
        return false;
    auto pending = std::make_shared<PendingAnswer>();
    {
        const std::lock_guard<std::mutex> lock(m_pendingMutex);
        if (m_stopping)
            return false;
        m_pending = pending;
    }
    // Called without m_pendingMutex, so the destructor can still abandon the wait while the
    // receiver works. The answer shares ownership of pending and stays usable after this method
    // has returned.
    m_receiver(paths, [pending](bool taken) { return pending->give(taken); });
    const bool taken = pending->await(kAnswerTimeoutMs);
    const std::lock_guard<std::mutex> lock(m_pendingMutex);
    m_pending.reset();
    return taken;
}
