/*
 * Wraps a pthread mutex of the recursive type, so a thread that holds it can enter again; other
 * threads get in only after as many Exit calls as successful entries.
 */
#include "library/audioconv/CCriticalSection.h"

CCriticalSection::CCriticalSection()
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

CCriticalSection::~CCriticalSection()
{
    pthread_mutex_destroy(&m_mutex);
}

void CCriticalSection::Enter()
{
    pthread_mutex_lock(&m_mutex);
}

bool CCriticalSection::TryEnter()
{
    return pthread_mutex_trylock(&m_mutex) == 0;
}

void CCriticalSection::Exit()
{
    pthread_mutex_unlock(&m_mutex);
}
