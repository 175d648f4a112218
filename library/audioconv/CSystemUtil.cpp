/*
 * Decides which vector paths may run from the build target, a processor check and one process-wide
 * switch that governs the SSE, SSE2 and AVX2 answers together.
 */
#include "library/audioconv/CSystemUtil.h"

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#define VXAC_X86 1
#include <xmmintrin.h>
#endif

namespace
{
// Relaxed access is enough because no other data is published through this flag.
std::atomic<bool> g_vectorPathsEnabled{true};
}

bool CSystemUtil::HasSSE()
{
#ifdef VXAC_X86
    return g_vectorPathsEnabled.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

bool CSystemUtil::HasSSE2()
{
    return HasSSE();
}

bool CSystemUtil::HasAVX2FMA()
{
#ifdef VXAC_X86
    // The processor is queried once; the switch is read anew on each call.
    static const bool supported = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return supported && HasSSE();
#else
    return false;
#endif
}

std::uint32_t CSystemUtil::GetControlWord()
{
#ifdef VXAC_X86
    return _mm_getcsr();
#else
    return 0;
#endif
}

void CSystemUtil::SetVectorPathsEnabled(bool enabled)
{
    g_vectorPathsEnabled.store(enabled, std::memory_order_relaxed);
}
