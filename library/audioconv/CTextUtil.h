// Text copying, four-character ids, case folding and conversions between UTF-8, UTF-16 and UTF-32.
// Conversions are lenient: ill-formed input is replaced by U+FFFD, the destination is zeroed first and the
// result always stays terminated inside the destination's size.
#pragma once

#include <cstddef>
#include <cstdint>

class CTextUtil
{
public:
    enum ConversionResult
    {
        conversionOK = 0,
        sourceExhausted = 1,
        targetExhausted = 2,
        sourceIllegal = 3
    };

    static std::size_t CopyText(char* dst, std::size_t dstSize, const char* src, std::size_t srcLength,
                                bool trimTrailingBlanks, bool terminate, int fill);
    static std::size_t CopyText(wchar_t* dst, std::size_t dstSize, const wchar_t* src, std::size_t srcLength,
                                bool trimTrailingBlanks, bool terminate, wchar_t fill);
    // The first length characters, trailing blanks removed, as a decimal integer clamped to the int range.
    static int Text2Int(const char* text, std::size_t length);
    static void SetID(void* dst, const void* src);
    static bool CompID(const void* a, const void* b);
    static bool IsNonAsciiIncluded(const char* text);
    static std::size_t ToLower(const char* src, char* dst, std::size_t dstSize);
    static std::size_t ToLower(const wchar_t* src, wchar_t* dst, std::size_t dstSize);

    static void UTF16ReverseEndian(const std::uint16_t* src, std::uint16_t* dst, std::size_t units);
    static void UTF32ReverseEndian(const std::uint32_t* src, std::uint32_t* dst, std::size_t units);
    static std::size_t GetUTF16Length(const std::uint16_t* text);

    static int UTF8toUTF16(const std::uint8_t* src, std::size_t srcLength, std::uint16_t* dst,
                           std::size_t dstSize);
    static int UTF16toUTF8(const std::uint16_t* src, std::size_t srcLength, std::uint8_t* dst,
                           std::size_t dstSize);
    static int UTF8toUTF32(const std::uint8_t* src, std::size_t srcLength, std::uint32_t* dst,
                           std::size_t dstSize);
    static int UTF32toUTF8(const std::uint32_t* src, std::size_t srcLength, std::uint8_t* dst,
                           std::size_t dstSize);
    static int UTF16toUTF32(const std::uint16_t* src, std::size_t srcLength, std::uint32_t* dst,
                            std::size_t dstSize);
    static int UTF32toUTF16(const std::uint32_t* src, std::size_t srcLength, std::uint16_t* dst,
                            std::size_t dstSize);

    // UTF-8 (NUL-terminated) to wide text; returns the wide length.
    static std::size_t ChartoWChar(const char* src, wchar_t* dst, std::size_t dstSize);
    static std::size_t UTF8toWChar(const unsigned char* src, std::size_t srcLength, wchar_t* dst,
                                   std::size_t dstSize);
    // Wide text (NUL-terminated) to UTF-8; returns the byte length.
    static std::size_t WChartoChar(const wchar_t* src, char* dst, std::size_t dstSize);
    static std::size_t WChartoUTF8(const wchar_t* src, std::size_t srcLength, unsigned char* dst,
                                   std::size_t dstSize);
    static std::size_t UTF16toWChar(const std::uint16_t* src, std::size_t srcLength, wchar_t* dst,
                                    std::size_t dstSize);
    static std::size_t WChartoUTF16(const wchar_t* src, std::size_t srcLength, std::uint16_t* dst,
                                    std::size_t dstSize);
};
