/*
 * Swaps the calling thread's MXCSR register for the life of an object; on processors other than
 * x86 it does nothing.
 */
#include "library/audioconv/CControlWordGuard.h"

#include "library/audioconv/CSystemUtil.h"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>

// m_saved has to be read before the body overwrites the register.
CControlWordGuard::CControlWordGuard() : m_saved(_mm_getcsr())
{
    _mm_setcsr(CSystemUtil::GetPreferredMxcsr());
}

CControlWordGuard::~CControlWordGuard()
{
    _mm_setcsr(m_saved);
}
#else
CControlWordGuard::CControlWordGuard() = default;
CControlWordGuard::~CControlWordGuard() = default;
#endif
