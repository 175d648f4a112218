/*
 * Stores one text as a UTF-8 buffer and a wide buffer of fixed size and converts between them only
 * when a reader asks for the outdated one. Setters and write pointers zero their own buffer, mark
 * it current and mark the other stale. The read getters convert before returning, and the length
 * methods go through them, so even asking for a length can rewrite a buffer. At most one form is
 * stale at a time, so there is a current one to convert from.
 */
#include "library/audioconv/CMultiString.h"

#include "library/audioconv/CTextUtil.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace
{
// Length of the UTF-8 sequence a lead byte starts (1 for anything that is not a multi-byte lead).
std::size_t SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead <= 0xF7)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}
} // namespace

// The extra element holds the terminating NUL, so a text of exactly maxLength units still ends
// properly.
CMultiString::CMultiString(std::uint32_t maxLength)
    : m_char(static_cast<std::size_t>(maxLength) + 1, 0), m_wide(static_cast<std::size_t>(maxLength) + 1, 0),
      m_maxLength(maxLength)
{
}

void CMultiString::Clear()
{
    std::fill(m_char.begin(), m_char.end(), 0);
    std::fill(m_wide.begin(), m_wide.end(), 0);
    m_charStale = false;
    m_wideStale = false;
}

void CMultiString::SetString(const char* text, int length, bool trimTrailingBlanks)
{
    std::fill(m_char.begin(), m_char.end(), 0);
    // The text is scanned to its NUL even when a length is given, so it must be terminated. It
    // must not point into m_char, which has just been zeroed.
    const std::size_t available = text == nullptr ? 0 : std::strlen(text);
    const std::size_t wanted =
        length < 0 ? available : std::min<std::size_t>(static_cast<std::size_t>(length), available);
    std::size_t n = std::min<std::size_t>(wanted, m_maxLength);
    if (n > 0)
        std::memcpy(m_char.data(), text, n);
    if (n < wanted && n > 0)
    {
        // Cut short: drop a last character whose bytes did not all fit.
        std::size_t start = n - 1;
        for (int steps = 0;
             start > 0 && steps < 3 && (static_cast<unsigned char>(m_char[start]) & 0xC0) == 0x80; ++steps)
            --start;
        // With a maximum of 4, "abc" plus a two-byte character fills 4 of 5 bytes; start is 3,
        // need is 2, and 3 + 2 > 4 cuts n back to 3.
        const std::size_t need = SequenceLength(static_cast<unsigned char>(m_char[start]));
        if (need > 1 && start + need > n)
            n = start;
        std::fill(m_char.begin() + static_cast<std::ptrdiff_t>(n), m_char.end(), 0);
    }
    if (trimTrailingBlanks)
    {
        while (n > 0 && m_char[n - 1] == ' ')
            m_char[--n] = 0;
    }
    m_wideStale = true;
    m_charStale = false;
}

void CMultiString::SetString(const wchar_t* text, int length, bool trimTrailingBlanks)
{
    std::fill(m_wide.begin(), m_wide.end(), 0);
    const std::size_t available = text == nullptr ? 0 : std::wcslen(text);
    const std::size_t wanted =
        length < 0 ? available : std::min<std::size_t>(static_cast<std::size_t>(length), available);
    // No boundary search is needed here, because each wide element is a whole UTF-32 character.
    std::size_t n = std::min<std::size_t>(wanted, m_maxLength);
    if (n > 0)
        std::wmemcpy(m_wide.data(), text, n);
    if (trimTrailingBlanks)
    {
        while (n > 0 && m_wide[n - 1] == L' ')
            m_wide[--n] = 0;
    }
    m_charStale = true;
    m_wideStale = false;
}

const char* CMultiString::GetReadPtrChar()
{
    if (m_charStale)
    {
        CTextUtil::WChartoChar(m_wide.data(), m_char.data(), m_char.size());
        m_charStale = false;
    }
    return m_char.data();
}

const wchar_t* CMultiString::GetReadPtrWChar()
{
    if (m_wideStale)
    {
        CTextUtil::ChartoWChar(m_char.data(), m_wide.data(), m_wide.size());
        m_wideStale = false;
    }
    return m_wide.data();
}

// The wide form is marked stale now, not when the caller writes, so finish writing before reading
// the other form. Leave the last element zero as the terminator.
char* CMultiString::GetWritePtrChar()
{
    std::fill(m_char.begin(), m_char.end(), 0);
    m_wideStale = true;
    m_charStale = false;
    return m_char.data();
}

wchar_t* CMultiString::GetWritePtrWChar()
{
    std::fill(m_wide.begin(), m_wide.end(), 0);
    m_charStale = true;
    m_wideStale = false;
    return m_wide.data();
}

std::size_t CMultiString::GetStringLengthChar()
{
    return std::strlen(GetReadPtrChar());
}

std::size_t CMultiString::GetStringLengthWChar()
{
    return std::wcslen(GetReadPtrWChar());
}
