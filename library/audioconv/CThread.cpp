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
    while (nanosleep(&interval, &remaining) != 0 && errno == EINTR)
        interval = remaining;
}

int CThread::MapPriority(int priority, int minimum, int maximum)
{
    const long long wanted = static_cast<long long>(priority) * 10;
    return static_cast<int>(std::clamp<long long>(wanted, minimum, maximum));
}

bool CThread::StartThread(int priority)
{
    StopThread(5000);
    m_exitRequested.store(false);
    m_running.store(true);
    if (pthread_create(&m_thread, nullptr, &CThread::ThreadEntry, this) != 0)
    {
        m_running.store(false);
        return false;
    }
    m_joinable = true;
    int policy = 0;
    sched_param parameters{};
    if (pthread_getschedparam(m_thread, &policy, &parameters) != 0)
        return false;
    parameters.sched_priority =
        MapPriority(priority, sched_get_priority_min(policy), sched_get_priority_max(policy));
    return pthread_setschedparam(m_thread, policy, &parameters) == 0;
}

void CThread::StopThread(int timeoutMs)
{
    m_exitRequested.store(true);
    if (!m_joinable)
        return;
    if (timeoutMs >= 0)
    {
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
