/*
 * Splits wide paths by searching for the last slash or dot and hands the piece to one shared copy
 * routine. The calls that touch the file system first convert the path to UTF-8 and report only
 * success or failure.
 */
#include "library/audioconv/CFileUtil.h"

#include "library/audioconv/CTextUtil.h"

#include <cstdio>
#include <cwchar>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

const wchar_t CFileUtil::m_sPathDelimiter[2] = L"/";

namespace
{
std::size_t Emit(const std::wstring& text, wchar_t* dst, std::size_t dstSize)
{
    return CTextUtil::CopyText(dst, dstSize, text.c_str(), text.size(), false, true, L'\0');
}

// A null path counts as empty, and a path ending in a slash has an empty name.
std::wstring NameOf(const wchar_t* path)
{
    const std::wstring p = path == nullptr ? std::wstring() : std::wstring(path);
    const std::size_t slash = p.rfind(L'/');
    return slash == std::wstring::npos ? p : p.substr(slash + 1);
}
} // namespace

std::string CFileUtil::ToUtf8(const wchar_t* path)
{
    if (path == nullptr)
        return std::string();
    const std::size_t length = std::wcslen(path);
    // UTF-8 needs at most four bytes per code point; the extra zero byte ends the string.
    std::vector<char> buffer(length * 4 + 1, 0);
    CTextUtil::WChartoChar(path, buffer.data(), buffer.size());
    return std::string(buffer.data());
}

bool CFileUtil::CreateNewDirectory(const wchar_t* path)
{
    // The process umask still reduces these permissions; an existing directory gives false.
    return mkdir(ToUtf8(path).c_str(), 0777) == 0;
}

bool CFileUtil::RemoveFile(const wchar_t* path)
{
    return std::remove(ToUtf8(path).c_str()) == 0;
}

bool CFileUtil::DeleteDirectory(const wchar_t* path)
{
    // rmdir removes only an empty directory.
    return rmdir(ToUtf8(path).c_str()) == 0;
}

std::size_t CFileUtil::FilePathToDirectory(const wchar_t* path, wchar_t* dst, std::size_t dstSize)
{
    const std::wstring p = path == nullptr ? std::wstring() : std::wstring(path);
    const std::size_t slash = p.rfind(L'/');
    return Emit(slash == std::wstring::npos ? std::wstring() : p.substr(0, slash + 1), dst, dstSize);
}

std::size_t CFileUtil::FilePathToName(const wchar_t* path, wchar_t* dst, std::size_t dstSize)
{
    return Emit(NameOf(path), dst, dstSize);
}

std::size_t CFileUtil::FilePathToNameNoExtension(const wchar_t* path, wchar_t* dst, std::size_t dstSize)
{
    const std::wstring name = NameOf(path);
    // Searching the name alone keeps dots in directories out: "/x.y/readme" gives "readme", and
    // "a.tar.gz" gives "a.tar".
    const std::size_t dot = name.rfind(L'.');
    return Emit(dot == std::wstring::npos ? name : name.substr(0, dot), dst, dstSize);
}

std::size_t CFileUtil::FilePathToExtension(const wchar_t* path, wchar_t* dst, std::size_t dstSize)
{
    const std::wstring name = NameOf(path);
    const std::size_t dot = name.rfind(L'.');
    // A name ending in a dot gives the same empty result as one without a dot.
    return Emit(dot == std::wstring::npos ? std::wstring() : name.substr(dot + 1), dst, dstSize);
}
