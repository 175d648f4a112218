// Static operations on 1-bit (DSD) byte blocks, eight samples per byte per channel, the first sample in the
// most significant bit (a set bit is +1, a clear bit -1), and the constant tables they use.
#pragma once

#include <array>
#include <cstdint>

class CDsdUtil
{
public:
    // Entry [b][i]: +1.0 when bit 7 - i of b is set, else -1.0.
    static const std::array<std::array<float, 8>, 256> m_afBitToFloatTable;
    // Entry b: set bits minus clear bits of b (-8 ... +8).
    static const std::array<float, 256> m_afByteSumTable;
    // Entry b: b with its bit order reversed.
    static const std::array<std::uint8_t, 256> m_aiDsdReverseTable;
    // Entry k: the top k bits set (k = 0 ... 7).
    static const std::array<std::uint8_t, 8> m_aiDsdBitSectionTable;

    // Fills bytes of every non-null channel from byte offset on with the silence pattern 0x96, or 0x69 with
    // the alternative flag; returns bytes.
    static std::uint32_t FillSilence(std::uint8_t** block, std::uint32_t bytes, std::uint16_t channels,
                                     std::uint32_t offset, bool alternative);
    // Byte i of channel c comes from interleaved position i x channels + c.
    static void InterleavedToNonInterleaved(const std::uint8_t* interleaved, std::uint8_t** block,
                                            std::uint32_t bytesPerChannel, std::uint16_t channels,
                                            std::uint32_t dstOffset);
    static void NonInterleavedToInterleaved(std::uint8_t** block, std::uint8_t* interleaved,
                                            std::uint32_t bytesPerChannel, std::uint16_t channels,
                                            std::uint32_t srcOffset);
    static void ReverseEachByte(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytes,
                                std::uint32_t srcOffset, std::uint32_t dstOffset);
    static void ReverseEachByte(std::uint8_t** src, std::uint8_t** dst, std::uint32_t bytes,
                                std::uint16_t channels, std::uint32_t srcOffset, std::uint32_t dstOffset);
    // Each byte becomes its eight floats (dst offset in floats). The bytes are taken from the last to the
    // first, so a float block that begins at the same memory as the bytes is expanded in place.
    static void ByteToFloatSamples(std::uint8_t** src, float** dst, std::uint32_t bytes,
                                   std::uint16_t channels, std::uint32_t dstOffset);
    // Each group of eight floats becomes one byte, the first float in bit 7; a bit is set when the float's
    // sign bit is clear.
    static void Quantize(float** src, std::uint8_t** dst, std::uint32_t bytes, std::uint16_t channels);
    static void Copy(std::uint8_t** src, std::uint8_t** dst, std::uint32_t bytes, std::uint16_t channels,
                     std::uint32_t srcOffset, std::uint32_t dstOffset);
    // Switches from a to b without a jump: at the start of the longest run of bits on which they agree
    // (a run that lasts to the end counts; without any run at bit 0). Returns bytes.
    static std::uint32_t SwitchAtLongestMatch(std::uint8_t** a, std::uint8_t** b, std::uint8_t** dst,
                                              std::uint32_t bytes, std::uint16_t channels,
                                              std::uint32_t aOffset, std::uint32_t bOffset,
                                              std::uint32_t dstOffset);
    // The same towards the silence pattern; returns the most source bytes kept over the channels.
    static std::uint32_t SwitchToSilentPattern(std::uint8_t** src, std::uint8_t** dst, std::uint32_t bytes,
                                               std::uint16_t channels, std::uint32_t srcOffset,
                                               std::uint32_t dstOffset, bool alternative);

    // The switch bit of two byte runs: the start of their longest run of equal bits.
    static std::uint32_t FindSwitchBit(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t bytes);
};
