/*
 * Runs a subclass's Run on a POSIX thread and coordinates with it through two atomic flags: one
 * asks the body to leave, the other tells whether it is still active. StartThread first stops and
 * joins the previous thread, and the exit request only works if Run polls ThreadShouldExit.
 */
#include "library/audioconv/CThread.h"

#include <algorithm>
#include <cerrno>
#include <sched.h>

CThread::~CThread()
{
    StopThread(5000);
}

timespec CThread::SleepInterval(int ms)
{
    if (ms < 0)
        ms = 0;
    timespec interval{};
    interval.tv_sec = ms / 1000;
    interval.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
    return interval;
}

void CThread::Sleep(int ms)
{
    timespec interval = SleepInterval(ms);
    timespec remaining{};
    // A signal ends nanosleep early, so the wait resumes with the time left.
    while (nanosleep(&interval, &remaining) != 0 && errno == EINTR)
        interval = remaining;
}

int CThread::MapPriority(int priority, int minimum, int maximum)
{
    // Widening first keeps the product from overflowing; 5 becomes 50 before clamping.
    const long long wanted = static_cast<long long>(priority) * 10;
    return static_cast<int>(std::clamp<long long>(wanted, minimum, maximum));
}

bool CThread::StartThread(int priority)
{
    StopThread(5000);
    m_exitRequested.store(false);
    // Set before creation, because a short body may finish and clear the flag before
    // pthread_create returns.
    m_running.store(true);

    // The new thread keeps the creating thread's policy; its priority is set as it is created.
    int policy = SCHED_OTHER;
    sched_param parameters{};
    pthread_getschedparam(pthread_self(), &policy, &parameters);
    parameters.sched_priority =
        MapPriority(priority, sched_get_priority_min(policy), sched_get_priority_max(policy));
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Without this the new thread would inherit the creator's scheduling and ignore the priority
    // below.
    pthread_attr_setinheritsched(&attributes, PTHREAD_EXPLICIT_SCHED);
    pthread_attr_setschedpolicy(&attributes, policy);
    pthread_attr_setschedparam(&attributes, &parameters);
    bool prioritySet = pthread_create(&m_thread, &attributes, &CThread::ThreadEntry, this) == 0;
    pthread_attr_destroy(&attributes);
    // If creation with the priority is refused, default attributes are tried; the thread then runs
    // although the result is false.
    if (!prioritySet && pthread_create(&m_thread, nullptr, &CThread::ThreadEntry, this) != 0)
    {
        m_running.store(false);
        return false;
    }
    m_joinable = true;
    return prioritySet;
}

void CThread::StopThread(int timeoutMs)
{
    m_exitRequested.store(true);
    if (!m_joinable)
        return;
    if (timeoutMs >= 0)
    {
        // 5000 gives at most 501 sleeps of 10 ms; the join afterwards waits without limit.
        for (int i = 0; i < timeoutMs / 10 + 1 && m_running.load(); ++i)
            Sleep(10);
    }
    pthread_join(m_thread, nullptr);
    m_joinable = false;
    m_running.store(false);
}

void* CThread::ThreadEntry(void* self)
{
    auto* thread = static_cast<CThread*>(self);
    thread->Run();
    thread->m_running.store(false);
    return nullptr;
}
