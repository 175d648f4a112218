#include "library/audioconv/CDsdUtil.h"

#include <cstring>

std::uint32_t CDsdUtil::FillSilence(std::uint8_t** block, std::uint32_t bytes, std::uint16_t channels,
                                    std::uint32_t offset, bool alternative)
{
    const int pattern = alternative ? 0x69 : 0x96;
    for (std::uint16_t c = 0; c < channels; ++c)
    {
        if (block[c] != nullptr && bytes > 0)
            std::memset(block[c] + offset, pattern, bytes);
    }
    return bytes;
}
