/*
 * Copies and converts text between caller-supplied buffers without allocating results. The
 * conversions share one template, Convert, which pulls a code point from a reader for the source
 * encoding and hands it to a writer for the target encoding, so three readers and three writers
 * cover every pairing. Readers advance the source pointer and replace bad input themselves, so
 * Convert only has to deal with a source or destination that ends too early. The wide-character
 * functions take the same path by treating wchar_t as a UTF-32 unit, but return the written length
 * instead of the status.
 */
#include "library/audioconv/CTextUtil.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <string>

namespace
{
constexpr std::uint32_t kReplacement = 0xFFFD;

// Surrogates are halves of UTF-16 pairs and not characters, so each reader replaces one that
// stands alone.
bool IsSurrogate(std::uint32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// Reads one code point from UTF-8; ill-formed input gives U+FFFD and consumes the bytes that were examined.
// Returns false only for a sequence cut short by the end of the source.
bool ReadUtf8(const std::uint8_t*& p, const std::uint8_t* end, std::uint32_t* out)
{
    const std::uint8_t b0 = *p;
    int length = 0;
    std::uint32_t c = 0;
    std::uint32_t minimum = 0;
    if (b0 < 0x80)
    {
        *out = b0;
        ++p;
        return true;
    }
    // C0 and C1 could only begin overlong forms, so they land in the last branch with stray
    // continuation bytes and F5 to FF, where one byte is consumed.
    if (b0 >= 0xC2 && b0 <= 0xDF)
    {
        length = 2;
        c = b0 & 0x1F;
        minimum = 0x80;
    }
    else if (b0 >= 0xE0 && b0 <= 0xEF)
    {
        length = 3;
        c = b0 & 0x0F;
        minimum = 0x800;
    }
    else if (b0 >= 0xF0 && b0 <= 0xF4)
    {
        length = 4;
        c = b0 & 0x07;
        minimum = 0x10000;
    }
    else
    {
        *out = kReplacement;
        ++p;
        return true;
    }
    const std::uint8_t* q = p + 1;
    for (int k = 1; k < length; ++k, ++q)
    {
        // The replacement still reaches the output; returning false then makes Convert stop with
        // sourceExhausted.
        if (q >= end)
        {
            *out = kReplacement;
            p = end;
            return false;
        }
        // The byte that breaks the sequence is not consumed, as it may start the next character:
        // E2 41 gives U+FFFD and then the letter A.
        if ((*q & 0xC0) != 0x80)
        {
            *out = kReplacement;
            p = q;
            return true;
        }
        // Each continuation byte appends six bits: for E2 82 AC, c goes from 0x2 to 0x82 to
        // 0x20AC.
        c = (c << 6) | (*q & 0x3F);
    }
    // The complete sequence is consumed before its value is judged, so the overlong E0 80 80
    // (value 0, below the minimum 0x800) yields a single U+FFFD.
    p = q;
    *out = (c < minimum || c > 0x10FFFF || IsSurrogate(c)) ? kReplacement : c;
    return true;
}

// Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
// When a high half is followed by something else, only the high half is consumed and replaced, and
// the following unit is read by the next call.
bool ReadUtf16(const std::uint16_t*& p, const std::uint16_t* end, std::uint32_t* out)
{
    const std::uint32_t u = *p++;
    if (u >= 0xD800 && u <= 0xDBFF)
    {
        if (p >= end)
        {
            *out = kReplacement;
            return false;
        }
        const std::uint32_t v = *p;
        if (v >= 0xDC00 && v <= 0xDFFF)
        {
            ++p;
            *out = 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00);
            return true;
        }
        *out = kReplacement;
        return true;
    }
    *out = IsSurrogate(u) ? kReplacement : u;
    return true;
}

// One unit is a whole code point, so this never reports a cut-off sequence; the unnamed end
// parameter is there to match the call in Convert.
bool ReadUtf32(const std::uint32_t*& p, const std::uint32_t*, std::uint32_t* out)
{
    const std::uint32_t c = *p++;
    *out = (c > 0x10FFFF || IsSurrogate(c)) ? kReplacement : c;
    return true;
}

// Writers return false when the code point does not fit before end.
bool WriteUtf8(std::uint32_t c, std::uint8_t*& q, const std::uint8_t* end)
{
    std::uint8_t b[4];
    int n = 0;
    if (c < 0x80)
    {
        b[n++] = static_cast<std::uint8_t>(c);
    }
    else if (c < 0x800)
    {
        b[n++] = static_cast<std::uint8_t>(0xC0 | (c >> 6));
        b[n++] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        b[n++] = static_cast<std::uint8_t>(0xE0 | (c >> 12));
        b[n++] = static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F));
        b[n++] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
    }
    else
    {
        b[n++] = static_cast<std::uint8_t>(0xF0 | (c >> 18));
        b[n++] = static_cast<std::uint8_t>(0x80 | ((c >> 12) & 0x3F));
        b[n++] = static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F));
        b[n++] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
    }
    // The bytes are assembled in b first, so a character that does not fit leaves the destination
    // and q untouched.
    if (end - q < n)
        return false;
    std::memcpy(q, b, static_cast<std::size_t>(n));
    q += n;
    return true;
}

bool WriteUtf16(std::uint32_t c, std::uint16_t*& q, const std::uint16_t* end)
{
    if (c < 0x10000)
    {
        if (q >= end)
            return false;
        *q++ = static_cast<std::uint16_t>(c);
        return true;
    }
    if (end - q < 2)
        return false;
    // The 20 bits left after the subtraction are split into two halves of ten: 0x1F600 becomes
    // 0xF600, giving 0x3D for D83D and 0x200 for DE00.
    c -= 0x10000;
    *q++ = static_cast<std::uint16_t>(0xD800 + (c >> 10));
    *q++ = static_cast<std::uint16_t>(0xDC00 + (c & 0x3FF));
    return true;
}

bool WriteUtf32(std::uint32_t c, std::uint32_t*& q, const std::uint32_t* end)
{
    if (q >= end)
        return false;
    *q++ = c;
    return true;
}

// Zeroes the destination and converts into all but its last unit; returns the status and the units written.
template <typename S, typename D, typename Reader, typename Writer>
int Convert(const S* src, std::size_t srcLength, D* dst, std::size_t dstSize, Reader read, Writer write,
            std::size_t* written)
{
    *written = 0;
    // Without room for even a terminator nothing can be written, whatever the source holds.
    if (dst == nullptr || dstSize == 0)
        return CTextUtil::targetExhausted;
    // This fill also provides the terminator: writing stops at qEnd, one unit before the end, so
    // the last unit stays 0.
    std::fill(dst, dst + dstSize, D(0));
    // A null source counts as empty text, and the destination is already cleared by now.
    if (src == nullptr)
        return CTextUtil::conversionOK;
    const S* p = src;
    const S* end = src + srcLength;
    D* q = dst;
    const D* qEnd = dst + dstSize - 1;
    int result = CTextUtil::conversionOK;
    // The length alone ends the loop, so a zero unit inside the source is converted like any
    // other.
    while (p < end)
    {
        const S* before = p;
        std::uint32_t c = 0;
        const bool complete = read(p, end, &c);
        // A character is written whole or not at all, so a full destination never ends in half a
        // character. This test comes before the one for a cut-off source, so if the final U+FFFD
        // does not fit, the status is targetExhausted.
        if (!write(c, q, qEnd))
        {
            p = before;
            result = CTextUtil::targetExhausted;
            break;
        }
        if (!complete)
        {
            result = CTextUtil::sourceExhausted;
            break;
        }
    }
    *written = static_cast<std::size_t>(q - dst);
    return result;
}

// Counts units up to the first zero, not characters; a null pointer has length 0.
template <typename T>
std::size_t LengthOf(const T* text)
{
    std::size_t n = 0;
    if (text != nullptr)
    {
        while (text[n] != 0)
            ++n;
    }
    return n;
}

// Copies up to srcLength units or to the first zero and returns the length kept. For example, "AB"
// plus two blanks into 8 units, with trimming, termination and a blank fill, returns 2: units 2
// and 3 become 0, while units 4 to 7 keep the blank fill.
template <typename C>
std::size_t CopyTextImpl(C* dst, std::size_t dstSize, const C* src, std::size_t srcLength, bool trim,
                         bool terminate, C fill)
{
    if (dst == nullptr || dstSize == 0)
        return 0;
    std::fill(dst, dst + dstSize, fill);
    // Termination reserves the last unit, which keeps dst[n] below in range; without it the text
    // may occupy the whole destination and have no terminator.
    const std::size_t limit = std::min(srcLength, terminate ? dstSize - 1 : dstSize);
    std::size_t n = 0;
    if (src != nullptr)
    {
        for (; n < limit && src[n] != 0; ++n)
            dst[n] = src[n];
    }
    if (trim)
    {
        // Trimmed blanks become 0 and not the fill value.
        while (n > 0 && dst[n - 1] == C(' '))
            dst[--n] = C(0);
    }
    if (terminate)
        dst[n] = C(0);
    return n;
}
} // namespace

std::size_t CTextUtil::CopyText(char* dst, std::size_t dstSize, const char* src, std::size_t srcLength,
                                bool trimTrailingBlanks, bool terminate, int fill)
{
    return CopyTextImpl<char>(dst, dstSize, src, srcLength, trimTrailingBlanks, terminate,
                              static_cast<char>(fill));
}

std::size_t CTextUtil::CopyText(wchar_t* dst, std::size_t dstSize, const wchar_t* src, std::size_t srcLength,
                                bool trimTrailingBlanks, bool terminate, wchar_t fill)
{
    return CopyTextImpl<wchar_t>(dst, dstSize, src, srcLength, trimTrailingBlanks, terminate, fill);
}

int CTextUtil::Text2Int(const char* text, std::size_t length)
{
    if (text == nullptr)
        return 0;
    // The field may lack a terminator, while strtol needs one, so the text is copied first.
    std::string s;
    for (std::size_t i = 0; i < length && text[i] != 0; ++i)
        s.push_back(text[i]);
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    errno = 0;
    // strtol stops at the first character that is not part of the number, so "12ab" gives 12 and
    // text without leading digits gives 0; the clamp then keeps a wider long from wrapping in the
    // cast.
    const long v = std::strtol(s.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
}

// Copies exactly four bytes and adds no terminator, so both sides must span four bytes.
void CTextUtil::SetID(void* dst, const void* src)
{
    std::memcpy(dst, src, 4);
}

// Compares at most four characters and stops at a zero found in both, so bytes after the
// terminator of a shorter id do not matter.
bool CTextUtil::CompID(const void* a, const void* b)
{
    const auto* x = static_cast<const char*>(a);
    const auto* y = static_cast<const char*>(b);
    for (int i = 0; i < 4; ++i)
    {
        if (x[i] != y[i])
            return false;
        if (x[i] == 0)
            return true;
    }
    return true;
}

// Control characters count as well: a tab or DEL gives true, as only 32 to 126 pass. Null or empty
// text gives false.
bool CTextUtil::IsNonAsciiIncluded(const char* text)
{
    for (const char* p = text; p != nullptr && *p != 0; ++p)
    {
        const auto b = static_cast<unsigned char>(*p);
        if (b < 32 || b > 126)
            return true;
    }
    return false;
}

// Changes only A to Z, so the bytes of multi-byte UTF-8 characters pass through unaltered. Text
// that is too long is cut to dstSize - 1 bytes, and a null source gives an empty string.
std::size_t CTextUtil::ToLower(const char* src, char* dst, std::size_t dstSize)
{
    if (dst == nullptr || dstSize == 0)
        return 0;
    std::size_t n = 0;
    for (; src != nullptr && src[n] != 0 && n + 1 < dstSize; ++n)
    {
        const auto b = static_cast<unsigned char>(src[n]);
        dst[n] = (b >= 'A' && b <= 'Z') ? static_cast<char>(b - 'A' + 'a') : src[n];
    }
    dst[n] = 0;
    return n;
}

std::size_t CTextUtil::ToLower(const wchar_t* src, wchar_t* dst, std::size_t dstSize)
{
    if (dst == nullptr || dstSize == 0)
        return 0;
    std::size_t n = 0;
    // towlower follows the current C locale, so the result for letters outside ASCII can depend on
    // it.
    for (; src != nullptr && src[n] != 0 && n + 1 < dstSize; ++n)
        dst[n] = static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(src[n])));
    dst[n] = 0;
    return n;
}

// Swaps the two bytes of each unit, 0x1234 becoming 0x3412; the cast drops the bits that the left
// shift pushes above 16. Since each unit is read before it is written, src and dst may be the same
// buffer.
void CTextUtil::UTF16ReverseEndian(const std::uint16_t* src, std::uint16_t* dst, std::size_t units)
{
    for (std::size_t i = 0; i < units; ++i)
        dst[i] = static_cast<std::uint16_t>((src[i] >> 8) | (src[i] << 8));
}

void CTextUtil::UTF32ReverseEndian(const std::uint32_t* src, std::uint32_t* dst, std::size_t units)
{
    for (std::size_t i = 0; i < units; ++i)
        dst[i] = __builtin_bswap32(src[i]);
}

std::size_t CTextUtil::GetUTF16Length(const std::uint16_t* text)
{
    return LengthOf(text);
}

// Like the other five status-returning conversions, this discards the written count; callers find
// the end by the zero that Convert leaves.
int CTextUtil::UTF8toUTF16(const std::uint8_t* src, std::size_t srcLength, std::uint16_t* dst,
                           std::size_t dstSize)
{
    std::size_t n = 0;
    return Convert(src, srcLength, dst, dstSize, ReadUtf8, WriteUtf16, &n);
}

int CTextUtil::UTF16toUTF8(const std::uint16_t* src, std::size_t srcLength, std::uint8_t* dst,
                           std::size_t dstSize)
{
    std::size_t n = 0;
    return Convert(src, srcLength, dst, dstSize, ReadUtf16, WriteUtf8, &n);
}

int CTextUtil::UTF8toUTF32(const std::uint8_t* src, std::size_t srcLength, std::uint32_t* dst,
                           std::size_t dstSize)
{
    std::size_t n = 0;
    return Convert(src, srcLength, dst, dstSize, ReadUtf8, WriteUtf32, &n);
}

int CTextUtil::UTF32toUTF8(const std::uint32_t* src, std::size_t srcLength, std::uint8_t* dst,
                           std::size_t dstSize)
{
    std::size_t n = 0;
    return Convert(src, srcLength, dst, dstSize, ReadUtf32, WriteUtf8, &n);
}

int CTextUtil::UTF16toUTF32(const std::uint16_t* src, std::size_t srcLength, std::uint32_t* dst,
                            std::size_t dstSize)
{
    std::size_t n = 0;
    return Convert(src, srcLength, dst, dstSize, ReadUtf16, WriteUtf32, &n);
}

int CTextUtil::UTF32toUTF16(const std::uint32_t* src, std::size_t srcLength, std::uint16_t* dst,
                            std::size_t dstSize)
{
    std::size_t n = 0;
    return Convert(src, srcLength, dst, dstSize, ReadUtf32, WriteUtf16, &n);
}

// The wide functions below pass wchar_t buffers to Convert as 32-bit units, which requires equal
// sizes.
static_assert(sizeof(wchar_t) == 4, "wide text is UTF-32");

std::size_t CTextUtil::ChartoWChar(const char* src, wchar_t* dst, std::size_t dstSize)
{
    return UTF8toWChar(reinterpret_cast<const unsigned char*>(src), LengthOf(src), dst, dstSize);
}

// Only the written length is returned, so a result cut short by a small destination looks like a
// complete one.
std::size_t CTextUtil::UTF8toWChar(const unsigned char* src, std::size_t srcLength, wchar_t* dst,
                                   std::size_t dstSize)
{
    std::size_t n = 0;
    Convert(src, srcLength, reinterpret_cast<std::uint32_t*>(dst), dstSize, ReadUtf8, WriteUtf32, &n);
    return n;
}

std::size_t CTextUtil::WChartoChar(const wchar_t* src, char* dst, std::size_t dstSize)
{
    return WChartoUTF8(src, LengthOf(src), reinterpret_cast<unsigned char*>(dst), dstSize);
}

std::size_t CTextUtil::WChartoUTF8(const wchar_t* src, std::size_t srcLength, unsigned char* dst,
                                   std::size_t dstSize)
{
    std::size_t n = 0;
    Convert(reinterpret_cast<const std::uint32_t*>(src), srcLength, dst, dstSize, ReadUtf32, WriteUtf8, &n);
    return n;
}

std::size_t CTextUtil::UTF16toWChar(const std::uint16_t* src, std::size_t srcLength, wchar_t* dst,
                                    std::size_t dstSize)
{
    std::size_t n = 0;
    Convert(src, srcLength, reinterpret_cast<std::uint32_t*>(dst), dstSize, ReadUtf16, WriteUtf32, &n);
    return n;
}

std::size_t CTextUtil::WChartoUTF16(const wchar_t* src, std::size_t srcLength, std::uint16_t* dst,
                                    std::size_t dstSize)
{
    std::size_t n = 0;
    Convert(reinterpret_cast<const std::uint32_t*>(src), srcLength, dst, dstSize, ReadUtf32, WriteUtf16, &n);
    return n;
}
