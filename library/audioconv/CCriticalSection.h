// A recursive mutex: the same thread may enter again. CCriticalSection::ScopedLock holds it for a scope.
#pragma once

#include <pthread.h>

class CCriticalSection
{
public:
    CCriticalSection();
    virtual ~CCriticalSection();
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    void Enter();
    bool TryEnter();
    void Exit();

    class ScopedLock
    {
    public:
        explicit ScopedLock(CCriticalSection& section) : m_section(section) { m_section.Enter(); }
        ~ScopedLock() { m_section.Exit(); }
        ScopedLock(const ScopedLock&) = delete;
        ScopedLock& operator=(const ScopedLock&) = delete;

    private:
        CCriticalSection& m_section;
    };

private:
    pthread_mutex_t m_mutex;
};
