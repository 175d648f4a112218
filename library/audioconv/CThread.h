// A POSIX thread running a subclass's body, with a cooperative exit request; and a millisecond sleep.
// Threads are never cancelled: StopThread asks, waits and joins. A subclass stops its thread in its own
// destructor, before its body's members go away.
#pragma once

#include <atomic>
#include <ctime>
#include <pthread.h>

class CThread
{
public:
    CThread() = default;
    virtual ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    static void Sleep(int ms);
    // The interval Sleep(ms) waits: ms / 1000 s and (ms mod 1000) x 1000000 ns; negative counts as 0.
    static timespec SleepInterval(int ms);

    // Stops a running thread, then starts the body on a new one. The priority x 10 is mapped into the current
    // policy's range; the policy is kept. Returns false when the thread could not be started or its
    // priority not set.
    virtual bool StartThread(int priority);
    // Requests the exit; with a timeout below 0 waits for the thread, otherwise polls every 10 ms,
    // (timeout / 10) + 1 times. Then joins the thread in every case.
    void StopThread(int timeoutMs);
    bool ThreadShouldExit() const { return m_exitRequested.load(); }
    bool IsThreadRunning() const { return m_running.load(); }

    // The scheduling priority that priority x 10 maps to within [minimum, maximum].
    static int MapPriority(int priority, int minimum, int maximum);

protected:
    virtual void Run() = 0;

private:
    static void* ThreadEntry(void* self);

    pthread_t m_thread{};
    bool m_joinable = false;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_exitRequested{false};
};
