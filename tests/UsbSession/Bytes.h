#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include <juce_core/juce_core.h>

/** Byte helpers of the device-communication tests. */
namespace usbtest
{
using Bytes = std::vector<juce::uint8>;

inline Bytes toBytes(const juce::MemoryBlock& block)
{
    const auto* p = static_cast<const juce::uint8*>(block.getData());
    return Bytes(p, p + block.getSize());
}

inline juce::MemoryBlock toBlock(const Bytes& bytes)
{
    return bytes.empty() ? juce::MemoryBlock() : juce::MemoryBlock(bytes.data(), bytes.size());
}

/** "F0 7D 30" for the bytes, upper-case hex separated by blanks. */
inline std::string hex(const Bytes& bytes)
{
    std::string s;
    static const char* digits = "0123456789ABCDEF";
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        if (i > 0)
            s += ' ';
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 15];
    }
    return s;
}

inline std::string hex(const juce::MemoryBlock& block)
{
    return hex(toBytes(block));
}

/** The bytes of "F0 7D 30": hex pairs separated by blanks. */
inline Bytes fromHex(const std::string& text)
{
    Bytes bytes;
    for (const auto& token : juce::StringArray::fromTokens(juce::String(text), " ", ""))
        if (token.isNotEmpty())
            bytes.push_back(static_cast<juce::uint8>(token.getHexValue32()));
    return bytes;
}

/** n bytes of a repeatable pattern that differs with the seed. */
inline Bytes ramp(int n, int seed = 0)
{
    Bytes bytes(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<juce::uint8>((i * 31 + seed + i / 256) & 0xFF);
    return bytes;
}

inline Bytes randomBytes(juce::Random& random, int count, int mask = 0xFF)
{
    Bytes bytes(static_cast<size_t>(count));
    for (auto& b : bytes)
        b = static_cast<juce::uint8>(random.nextInt(256) & mask);
    return bytes;
}
} // namespace usbtest
