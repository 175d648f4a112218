// One text of bounded length kept in two forms: UTF-8 and wide (UTF-32). A write to one form marks the other
// stale; the next read of the stale form converts it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

static_assert(sizeof(wchar_t) == 4, "the wide form is UTF-32");

class CMultiString
{
public:
    explicit CMultiString(std::uint32_t maxLength);
    virtual ~CMultiString() = default;

    void Clear();
    // length below 0: the whole NUL-terminated text. Keeps at most the maximum length; the 8-bit form is cut
    // at a UTF-8 character boundary.
    void SetString(const char* text, int length, bool trimTrailingBlanks);
    void SetString(const wchar_t* text, int length, bool trimTrailingBlanks);

    const char* GetReadPtrChar();
    const wchar_t* GetReadPtrWChar();
    char* GetWritePtrChar();
    wchar_t* GetWritePtrWChar();

    std::size_t GetStringLengthChar();
    std::size_t GetStringLengthWChar();
    bool IsEmpty() { return GetStringLengthChar() == 0; }
    std::uint32_t GetMaxStringLength() const { return m_maxLength; }
    std::uint32_t GetBufLength() const { return m_maxLength + 1; }
    std::uint32_t GetBufSizeChar() const { return m_maxLength + 1; }

private:
    std::vector<char> m_char;
    std::vector<wchar_t> m_wide;
    bool m_charStale = false;
    bool m_wideStale = false;
    std::uint32_t m_maxLength;
};
