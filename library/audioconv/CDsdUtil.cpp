/*
 * Builds the lookup tables and does the block operations on them: filling, layout changes, bit
 * reversal, conversion to and from floats, and joining two streams. A join runs in two steps per
 * channel: FindSwitchBit picks the bit at which to change over, then SwitchChannel writes the
 * first stream up to that bit and the second from there on. No state is kept between calls. In the
 * per-channel operations a null channel pointer, the destination's where there are two blocks,
 * means that the channel is skipped.
 */
#include "library/audioconv/CDsdUtil.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr std::array<std::array<float, 8>, 256> MakeBitToFloat()
{
    std::array<std::array<float, 8>, 256> table{};
    for (unsigned b = 0; b < 256; ++b)
        for (unsigned i = 0; i < 8; ++i)
            table[b][i] = ((b >> (7 - i)) & 1u) != 0 ? 1.0f : -1.0f;
    return table;
}

constexpr std::array<float, 256> MakeByteSum()
{
    std::array<float, 256> table{};
    for (unsigned b = 0; b < 256; ++b)
    {
        int sum = 0;
        for (unsigned i = 0; i < 8; ++i)
            sum += ((b >> i) & 1u) != 0 ? 1 : -1;
        table[b] = static_cast<float>(sum);
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> MakeReverse()
{
    std::array<std::uint8_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b)
    {
        unsigned r = 0;
        for (unsigned i = 0; i < 8; ++i)
            r |= ((b >> i) & 1u) << (7 - i);
        table[b] = static_cast<std::uint8_t>(r);
    }
    return table;
}

// Writes bits 0 to s - 1 from a and the rest from b. The destination may be exactly a or b,
// because the mixed byte is computed before anything is written and each copy touches only its own
// part.
void SwitchChannel(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* dst, std::uint32_t bytes,
                   std::uint32_t s)
{
    const std::uint32_t byte = s / 8;
    // Also catches an empty block, where s is 0 and there is no byte to mix.
    if (byte >= bytes)
    {
        std::memmove(dst, a, bytes);
        return;
    }
    // With s = 11 the mixed byte is byte 1 and the mask 0xE0, so its top three bits come from a
    // and the lower five from b.
    const std::uint8_t mask = CDsdUtil::m_aiDsdBitSectionTable[s % 8];
    const std::uint8_t joint = static_cast<std::uint8_t>((a[byte] & mask) | (b[byte] & ~mask));
    std::memmove(dst, a, byte);
    // Rounds up to the first byte wholly from b: s = 11 gives 2. For s = 16 it is also 2, the
    // mixed byte itself, which then equals b's byte because the mask is 0.
    const std::uint32_t from = (s + 7) / 8;
    std::memmove(dst + from, b + from, bytes - from);
    dst[byte] = joint;
}
} // namespace

// The initialisers are constant expressions, so the tables are filled before any dynamic
// initialisation can use them.
const std::array<std::array<float, 8>, 256> CDsdUtil::m_afBitToFloatTable = MakeBitToFloat();
const std::array<float, 256> CDsdUtil::m_afByteSumTable = MakeByteSum();
const std::array<std::uint8_t, 256> CDsdUtil::m_aiDsdReverseTable = MakeReverse();
const std::array<std::uint8_t, 8> CDsdUtil::m_aiDsdBitSectionTable = {0x00, 0x80, 0xC0, 0xE0,
                                                                      0xF0, 0xF8, 0xFC, 0xFE};

std::uint32_t CDsdUtil::FillSilence(std::uint8_t** block, std::uint32_t bytes, std::uint16_t channels,
                                    std::uint32_t offset, bool alternative)
{
    // Both patterns have four set and four clear bits, so their byte sum is 0; each is the
    // complement of the other.
    const int pattern = alternative ? 0x69 : 0x96;
    for (std::uint16_t c = 0; c < channels; ++c)
    {
        if (block[c] != nullptr && bytes > 0)
            std::memset(block[c] + offset, pattern, bytes);
    }
    return bytes;
}

void CDsdUtil::InterleavedToNonInterleaved(const std::uint8_t* interleaved, std::uint8_t** block,
                                           std::uint32_t bytesPerChannel, std::uint16_t channels,
                                           std::uint32_t dstOffset)
{
    for (std::uint16_t c = 0; c < channels; ++c)
    {
        if (block[c] == nullptr)
            continue;
        // The index is widened before the multiplication so that long blocks with many channels do
        // not wrap at 32 bits.
        for (std::uint32_t i = 0; i < bytesPerChannel; ++i)
            block[c][dstOffset + i] = interleaved[static_cast<std::size_t>(i) * channels + c];
    }
}

void CDsdUtil::NonInterleavedToInterleaved(std::uint8_t** block, std::uint8_t* interleaved,
                                           std::uint32_t bytesPerChannel, std::uint16_t channels,
                                           std::uint32_t srcOffset)
{
    for (std::uint16_t c = 0; c < channels; ++c)
    {
        // The slots of a skipped channel keep whatever the interleaved buffer held before.
        if (block[c] == nullptr)
            continue;
        for (std::uint32_t i = 0; i < bytesPerChannel; ++i)
            interleaved[static_cast<std::size_t>(i) * channels + c] = block[c][srcOffset + i];
    }
}

void CDsdUtil::ReverseEachByte(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytes,
                               std::uint32_t srcOffset, std::uint32_t dstOffset)
{
    // Works in place when both offsets are equal, since each byte is read before its own position
    // is written.
    for (std::uint32_t i = 0; i < bytes; ++i)
        dst[dstOffset + i] = m_aiDsdReverseTable[src[srcOffset + i]];
}

void CDsdUtil::ReverseEachByte(std::uint8_t** src, std::uint8_t** dst, std::uint32_t bytes,
                               std::uint16_t channels, std::uint32_t srcOffset, std::uint32_t dstOffset)
{
    for (std::uint16_t c = 0; c < channels; ++c)
    {
        // Only the destination is tested, so a source channel must be valid wherever its
        // destination is.
        if (dst[c] != nullptr)
            ReverseEachByte(src[c], dst[c], bytes, srcOffset, dstOffset);
    }
}

void CDsdUtil::ByteToFloatSamples(std::uint8_t** src, float** dst, std::uint32_t bytes,
                                  std::uint16_t channels, std::uint32_t dstOffset)
{
    for (std::uint16_t c = 0; c < channels; ++c)
    {
        if (dst[c] == nullptr)
            continue;
        // Byte i fills memory bytes 32i to 32i + 31 of the output, so going downwards leaves the
        // lower source bytes intact until they are read. The test before the decrement also ends
        // the unsigned loop correctly for zero bytes.
        for (std::uint32_t i = bytes; i-- > 0;)
        {
            const auto& floats = m_afBitToFloatTable[src[c][i]];
            std::memmove(dst[c] + dstOffset + static_cast<std::size_t>(i) * 8, floats.data(), sizeof(floats));
        }
    }
}

void CDsdUtil::Quantize(float** src, std::uint8_t** dst, std::uint32_t bytes, std::uint16_t channels)
{
    for (std::uint16_t c = 0; c < channels; ++c)
    {
        if (dst[c] == nullptr)
            continue;
        for (std::uint32_t i = 0; i < bytes; ++i)
        {
            unsigned byte = 0;
            for (unsigned k = 0; k < 8; ++k)
            {
                std::uint32_t bits = 0;
                // Reading the raw sign bit makes +0.0 a set bit and -0.0 a clear one, which a
                // comparison with zero would not tell apart. Signs + - - + - + + - give 0x96.
                std::memcpy(&bits, src[c] + static_cast<std::size_t>(i) * 8 + k, sizeof(bits));
                byte = (byte << 1) | ((bits >> 31) == 0 ? 1u : 0u);
            }
            dst[c][i] = static_cast<std::uint8_t>(byte);
        }
    }
}

void CDsdUtil::Copy(std::uint8_t** src, std::uint8_t** dst, std::uint32_t bytes, std::uint16_t channels,
                    std::uint32_t srcOffset, std::uint32_t dstOffset)
{
    for (std::uint16_t c = 0; c < channels; ++c)
    {
        // memmove allows the two ranges of a channel to overlap.
        if (dst[c] != nullptr)
            std::memmove(dst[c] + dstOffset, src[c] + srcOffset, bytes);
    }
}

// Scans from the most significant bit of byte 0 and keeps the longest run by its length and
// exclusive end. For 0xF0 against 0x3C the bits agree at 2 to 3 and at 6 to 7; the first run has
// length 2 and end 4, so the result is 2.
std::uint32_t CDsdUtil::FindSwitchBit(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t bytes)
{
    std::uint32_t best = 0;
    std::uint32_t bestEnd = 0;
    std::uint32_t run = 0;
    const std::uint32_t bits = bytes * 8;
    for (std::uint32_t t = 0; t < bits; ++t)
    {
        const unsigned shift = 7 - (t % 8);
        if (((static_cast<unsigned>(a[t / 8]) >> shift) & 1u) ==
            ((static_cast<unsigned>(b[t / 8]) >> shift) & 1u))
        {
            ++run;
            continue;
        }
        // The strict comparison lets the earliest of equally long runs win.
        if (run > best)
        {
            best = run;
            bestEnd = t;
        }
        run = 0;
    }
    // A run that reaches the last bit meets no mismatch to close it, so it is judged here.
    if (run > best)
    {
        best = run;
        bestEnd = bits;
    }
    return bestEnd - best;
}

std::uint32_t CDsdUtil::SwitchAtLongestMatch(std::uint8_t** a, std::uint8_t** b, std::uint8_t** dst,
                                             std::uint32_t bytes, std::uint16_t channels,
                                             std::uint32_t aOffset, std::uint32_t bOffset,
                                             std::uint32_t dstOffset)
{
    for (std::uint16_t c = 0; c < channels; ++c)
    {
        if (dst[c] == nullptr)
            continue;
        // Each channel gets its own switch bit, so channels may change over at different places.
        const std::uint32_t s = FindSwitchBit(a[c] + aOffset, b[c] + bOffset, bytes);
        SwitchChannel(a[c] + aOffset, b[c] + bOffset, dst[c] + dstOffset, bytes, s);
    }
    return bytes;
}

std::uint32_t CDsdUtil::SwitchToSilentPattern(std::uint8_t** src, std::uint8_t** dst, std::uint32_t bytes,
                                              std::uint16_t channels, std::uint32_t srcOffset,
                                              std::uint32_t dstOffset, bool alternative)
{
    // At least one element is allocated so that data() points at real storage even for an empty
    // block.
    const std::vector<std::uint8_t> pattern(bytes == 0 ? 1 : bytes, alternative ? 0x69 : 0x96);
    std::uint32_t kept = 0;
    for (std::uint16_t c = 0; c < channels; ++c)
    {
        if (dst[c] == nullptr)
            continue;
        const std::uint32_t s = FindSwitchBit(src[c] + srcOffset, pattern.data(), bytes);
        SwitchChannel(src[c] + srcOffset, pattern.data(), dst[c] + dstOffset, bytes, s);
        // A partly kept byte counts as a whole one: a switch at bit 11 keeps 2 bytes, one at bit 0
        // keeps none.
        kept = std::max(kept, (s + 7) / 8);
    }
    return kept;
}
