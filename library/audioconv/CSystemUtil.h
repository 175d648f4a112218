// Processor features and the SSE control word the vector routines run under.
#pragma once

#include <cstdint>

class CSystemUtil
{
public:
    // True when the SSE vector paths may be used: an x86 build and not switched off by the test seam.
    static bool HasSSE();
    static bool HasSSE2();
    static bool HasAltivec() { return false; }
    // True when the processor offers AVX2 and FMA (checked at run time) and the vector paths are on.
    static bool HasAVX2FMA();
    // Flush to zero, denormals are zero, rounding toward zero, all exceptions masked.
    static std::uint32_t GetPreferredMxcsr() { return 0xFFC0u; }
    // The calling thread's SSE control word (0 on builds without SSE).
    static std::uint32_t GetControlWord();

    // Test seam: switches every vector path off (plain paths only) or back on.
    static void SetVectorPathsEnabled(bool enabled);
};
