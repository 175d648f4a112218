#pragma once

#include <cstdint>

#include <juce_core/juce_core.h>

#include "library/tbx/TBXUtilities.h"

/** Little-endian numbers inside the byte images and chunk headers. */
namespace PackedBytes
{
inline void putInt16(unsigned char* dst, int value)
{
    const auto v = static_cast<std::uint16_t>(value);
    dst[0] = static_cast<unsigned char>(v & 0xFF);
    dst[1] = static_cast<unsigned char>(v >> 8);
}

inline void putInt32(unsigned char* dst, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        dst[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
}

/** The int16 at src, sign-extended. */
inline int getInt16(const unsigned char* src)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(src[0] | (src[1] << 8)));
}

inline std::uint16_t getUInt16(const unsigned char* src)
{
    return static_cast<std::uint16_t>(src[0] | (src[1] << 8));
}

inline std::uint32_t getUInt32(const unsigned char* src)
{
    return static_cast<std::uint32_t>(src[0]) | (static_cast<std::uint32_t>(src[1]) << 8) |
           (static_cast<std::uint32_t>(src[2]) << 16) | (static_cast<std::uint32_t>(src[3]) << 24);
}

inline std::int32_t getInt32(const unsigned char* src)
{
    return static_cast<std::int32_t>(getUInt32(src));
}

/** The name in the eight bytes at src (ending at the first zero byte). False,
    leaving name as it was, when a byte above 127 stands in it. */
inline bool getAsciiName(const unsigned char* src, juce::String& name)
{
    char text[9];
    extractString(text, reinterpret_cast<const char*>(src), 8);
    for (int i = 0; text[i] != 0; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    name = juce::String(text);
    return true;
}
} // namespace PackedBytes
