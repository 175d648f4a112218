// Path routines on wide paths with '/' as separator, and directory and file removal through POSIX.
#pragma once

#include <cstddef>
#include <string>

class CFileUtil
{
public:
    static const wchar_t m_sPathDelimiter[2];

    static bool CreateNewDirectory(const wchar_t* path);
    static bool RemoveFile(const wchar_t* path);
    static bool DeleteDirectory(const wchar_t* path);

    // Each writes at most dstSize - 1 characters and a terminator, and returns the resulting length.
    // The path up to and including its last '/'; empty without one.
    static std::size_t FilePathToDirectory(const wchar_t* path, wchar_t* dst, std::size_t dstSize);
    // The part after the last '/' (the whole path without one).
    static std::size_t FilePathToName(const wchar_t* path, wchar_t* dst, std::size_t dstSize);
    // The name cut before its last '.'.
    static std::size_t FilePathToNameNoExtension(const wchar_t* path, wchar_t* dst, std::size_t dstSize);
    // The name's text after its last '.'; empty without one.
    static std::size_t FilePathToExtension(const wchar_t* path, wchar_t* dst, std::size_t dstSize);

    // The UTF-8 form of a wide path (4 bytes per character plus the terminator).
    static std::string ToUtf8(const wchar_t* path);
};
