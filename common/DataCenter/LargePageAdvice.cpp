#include "common/DataCenter/LargePageAdvice.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

#include "common/DataCenter/AudioBuffer.h"

void LargePageAdvice::apply(AudioBuffer& buffer)
{
#ifdef MADV_HUGEPAGE
    static const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto bytes = static_cast<std::uintptr_t>(buffer.getNumSamples()) * sizeof(float);
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        // Only the whole pages inside the channel: the advice may not reach
        // memory that is not the buffer's own.
        const auto data = reinterpret_cast<std::uintptr_t>(buffer.getWritePointer(channel));
        const std::uintptr_t begin = (data + pageSize - 1) / pageSize * pageSize;
        const std::uintptr_t end = (data + bytes) / pageSize * pageSize;
        if (data != 0 && end > begin)
            madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
#else
    juce::ignoreUnused(buffer);
#endif
}
