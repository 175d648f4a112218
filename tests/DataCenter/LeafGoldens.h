/*
 * Assembles byte images of default chunks from literal values and a few small helpers. A chunk is
 * a 32-byte header followed by its payload, and the larger sets are made by joining whole smaller
 * chunks: samples, patterns and an effect go into a bank, and eight banks and the global chunk go
 * into the outermost set. Several sizes are written out as constants, so a change to the length of
 * a leaf must be carried into the headers of the sets above it.
 */
#pragma once

#include "tests/DataCenter/ChunkTestSupport.h"

/** Hand-written chunks of the default leaves and of the sets above them,
    built only from the layouts. */
namespace goldens
{
using chunktest::Bytes;
using chunktest::concat;
using chunktest::fromHex;
using chunktest::repeat;

inline Bytes le32(juce::uint32 v)
{
    return {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
            static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
}

inline Bytes be32(juce::uint32 v)
{
    return {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
            static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
}

/** A 32-byte chunk header of format version 3. */
inline Bytes header(const char* id, juce::uint32 payload, juce::uint32 count, juce::uint32 elementSize)
{
    // Copies exactly eight characters without a terminator, so id must point to at least eight.
    Bytes b(id, id + 8);
    return concat({b, fromHex("20 00"), le32(payload), fromHex("00 00 03 00 00 00"), le32(count),
                   le32(elementSize), repeat(0xFF, 4)});
}

inline Bytes emptySample()
{
    return concat({header("4807SmpD", 96, 1, 96), fromHex("49 4E 49 54 53 4D 50 4C 80 FF FF FF"),
                   repeat(0x00, 8), fromHex("7F 14 FF 65 40 40 40 40 FF FF FF FF"), repeat(0x00, 32),
                   fromHex("00 00 00 00 B0 04 01 FF"), repeat(0xFF, 24)});
}

inline Bytes initialPatternImage()
{
    Bytes b = concat({fromHex("53 45 51 50"), be32(1308), fromHex("00 04 00 04"), be32(8)});
    // Entry m holds the offset 512 + 8 * m: 16 bytes before the table, its 400 bytes and the 96
    // after it end at 512. Entry 99 gives 1304, where the final four bytes start.
    for (juce::uint32 m = 0; m < 100; ++m)
        b = concat({b, be32(512 + 8 * m)});
    b = concat({b, repeat(0xFF, 64), fromHex("00"), repeat(0xFF, 7), fromHex("49 4E 49 54 50 54 52 4E"),
                repeat(0xFF, 16)});
    for (int m = 0; m < 99; ++m)
        b = concat({b, {0xFF, static_cast<unsigned char>(m), 0x00, 0x02}, fromHex("F0 00 01 80")});
    return concat({b, fromHex("FF 63 00 01")});
}

inline Bytes initialPattern()
{
    // Four 0xFF bytes fill the 1308-byte image up to the payload of 1312.
    return concat({header("4807SeqD", 1312, 1, 1308), initialPatternImage(), repeat(0xFF, 4)});
}

inline Bytes defaultEffect()
{
    return concat({header("4807MfxD", 64, 1, 64), fromHex("06 00 02 00 0A 01 13 27 0A 14 00 3F"),
                   repeat(0x00, 24), repeat(0xFF, 28)});
}

inline Bytes defaultGlobal()
{
    return concat({header("4807GlbD", 16, 1, 16), fromHex("46 00 01 11 00 1A"), repeat(0x00, 10)});
}

inline Bytes bankImage(const char* name8, int bpm, bool audioInThruFx)
{
    Bytes b(name8, name8 + 8);
    return concat({b,
                   {static_cast<unsigned char>(bpm & 0xFF), static_cast<unsigned char>(bpm >> 8), 0xFF,
                    static_cast<unsigned char>(audioInThruFx ? 0x80 : 0x00)},
                   repeat(0xFF, 52)});
}

inline Bytes defaultBank()
{
    Bytes samples = header("4807SmpS", 36 * 128, 36, 128);
    for (int i = 0; i < 36; ++i)
        samples = concat({samples, emptySample()});
    Bytes patterns = header("4807SeqS", 16 * 1344, 16, 1344);
    for (int i = 0; i < 16; ++i)
        patterns = concat({patterns, initialPattern()});
    const Bytes parameter = concat({header("4807BnkP", 64, 1, 64), bankImage("INITBANK", 1200, true)});
    // 96 + 4640 + 21536 + 96 = 26368, the last 96 being the effect chunk joined below. With its
    // own header a bank has the 26400 bytes that defaultAllData() states.
    const auto payload = static_cast<juce::uint32>(parameter.size() + samples.size() + patterns.size() + 96);
    return concat({header("4807BnkD", payload, 4, 0), parameter, samples, patterns, defaultEffect()});
}

inline Bytes defaultAllData()
{
    Bytes banks = header("4807BnkS", 8 * 26400, 8, 26400);
    const auto bank = defaultBank();
    for (int i = 0; i < 8; ++i)
        banks = concat({banks, bank});
    return concat(
        {header("4807AllD", static_cast<juce::uint32>(banks.size() + 48), 2, 0), banks, defaultGlobal()});
}
} // namespace goldens
