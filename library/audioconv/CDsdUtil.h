// Static operations on 1-bit (DSD) byte blocks, eight samples per byte per channel.
#pragma once

#include <cstdint>

class CDsdUtil
{
public:
    // Fills bytes of every non-null channel from byte offset on with the silence pattern 0x96, or 0x69 with
    // the alternative flag; returns bytes.
    static std::uint32_t FillSilence(std::uint8_t** block, std::uint32_t bytes, std::uint16_t channels,
                                     std::uint32_t offset, bool alternative);
};
