#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <juce_core/juce_core.h>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace vxtest
{
/** Frees whoever a named pipe holds: after a generous time it opens the
    pipe's writing end and closes it again, and goes on doing so until it is
    destroyed, so that an open() waiting for a writer returns and a read()
    ends. A test of code that must never wait on a pipe then fails, through
    hadToFree(), instead of hanging; when nothing waits it costs nothing. */
class FifoUnblocker
{
public:
    /** Far beyond what a look at a pipe takes that does not wait on it. */
    static constexpr int kGenerousWaitMs = 10000;

    explicit FifoUnblocker(const juce::File& fifo, int waitMs = kGenerousWaitMs)
        : m_path(fifo.getFullPathName().toStdString()), m_thread([this, waitMs] { run(waitMs); })
    {
    }

    ~FifoUnblocker()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    FifoUnblocker(const FifoUnblocker&) = delete;
    FifoUnblocker& operator=(const FifoUnblocker&) = delete;

    /** Whether anyone was waiting on the pipe when the time was up. */
    bool hadToFree() const { return m_freed.load(); }

private:
    void run(int waitMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return m_done; }))
            return;
        // Opening the writing end without waiting works only while someone
        // has the reading end open or waits to.
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_done; }))
            if (const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0)
            {
                m_freed = true;
                ::close(fd);
            }
    }

    const std::string m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::atomic<bool> m_freed{false};
    std::thread m_thread;
};
} // namespace vxtest
