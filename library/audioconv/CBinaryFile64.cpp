/*
 * Wraps one POSIX descriptor and the name it was opened under. Close resets both, and a closed
 * file answers -1 to reads, writes and seeks. Numbers pass through an 8-byte buffer in the chosen
 * byte order. Size queries, Jump and the chunk search all move the one file position, so calls
 * from several threads must not interleave.
 */
#include "library/audioconv/CBinaryFile64.h"

#include "library/audioconv/CDataUtil.h"
#include "library/audioconv/CFileUtil.h"
#include "library/audioconv/CTextUtil.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char CBinaryFile64::sm_sFileErrorMessage[5][128] = {"Succeeded.", "File not found.", "Can't open file.",
                                                          "Unsupported file type.", "Illegal file."};

// The flags are fixed here and used at each Open, so a writing object truncates the file every
// time it opens one.
CBinaryFile64::CBinaryFile64(bool forWriting)
    : m_fileName(1025), m_flags(forWriting ? (O_WRONLY | O_CREAT | O_TRUNC) : O_RDONLY),
      m_mode(forWriting ? 0644 : 0)
{
}

CBinaryFile64::~CBinaryFile64()
{
    Close();
}

int CBinaryFile64::Open(const wchar_t* path)
{
    Close();
    m_fileName.SetString(path, -1, true);
    const std::string utf8 = CFileUtil::ToUtf8(m_fileName.GetReadPtrWChar());
    // The mode counts only with O_CREAT and is reduced by the process umask; O_CLOEXEC closes the
    // descriptor when the process calls exec.
    m_fd = ::open(utf8.c_str(), m_flags | O_CLOEXEC, m_mode);
    if (m_fd < 0)
        m_fileName.Clear();
    return m_fd;
}

void CBinaryFile64::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_fileName.Clear();
}

std::int64_t CBinaryFile64::Read(void* buffer, std::uint32_t bytes)
{
    // A single read call, which may return fewer bytes than asked and gives 0 at the end of the
    // file.
    return m_fd < 0 ? -1 : ::read(m_fd, buffer, bytes);
}

std::int64_t CBinaryFile64::Write(const void* buffer, std::uint32_t bytes)
{
    return m_fd < 0 ? -1 : ::write(m_fd, buffer, bytes);
}

std::int64_t CBinaryFile64::Seek(std::int64_t offset, int whence)
{
    return m_fd < 0 ? -1 : ::lseek(m_fd, static_cast<off_t>(offset), whence);
}

std::int64_t CBinaryFile64::Tell()
{
    return Seek(0, SEEK_CUR);
}

std::int64_t CBinaryFile64::MoveToEnd()
{
    return Seek(0, SEEK_END);
}

std::int64_t CBinaryFile64::GetFileSize()
{
    const std::int64_t here = Tell();
    if (here < 0)
        return -1;
    const std::int64_t size = MoveToEnd();
    Seek(here, SEEK_SET);
    return size;
}

std::int64_t CBinaryFile64::Jump(std::int64_t delta)
{
    const std::int64_t size = GetFileSize();
    const std::int64_t here = Tell();
    if (size < 0 || here < 0)
        return -1;
    // At 90 in a 100-byte file, a delta of 20 lands on 100 and one of -200 on 0.
    return Seek(std::clamp<std::int64_t>(here + delta, 0, size), SEEK_SET);
}

const wchar_t* CBinaryFile64::GetFileName()
{
    return m_fileName.GetReadPtrWChar();
}

// Little-endian by default; a subclass can override this and WriteData for another byte order.
std::uint64_t CBinaryFile64::ReadData(int bytes)
{
    return ReadDataLittleEndian(bytes);
}

bool CBinaryFile64::WriteData(std::int64_t value, int bytes)
{
    return WriteDataLittleEndian(value, bytes);
}

std::uint64_t CBinaryFile64::ReadDataLittleEndian(int bytes)
{
    std::uint8_t buffer[8] = {};
    const int n = std::clamp(bytes, 0, 8);
    // A short read gives 0, which the caller cannot tell from a stored zero; FindChunk ends its
    // search on either.
    if (Read(buffer, static_cast<std::uint32_t>(n)) != n)
        return 0;
    return CDataUtil::LittleEndian(buffer, n);
}

std::uint64_t CBinaryFile64::ReadDataBigEndian(int bytes)
{
    std::uint8_t buffer[8] = {};
    const int n = std::clamp(bytes, 0, 8);
    if (Read(buffer, static_cast<std::uint32_t>(n)) != n)
        return 0;
    return CDataUtil::BigEndian(buffer, n);
}

bool CBinaryFile64::WriteDataLittleEndian(std::int64_t value, int bytes)
{
    std::uint8_t buffer[8] = {};
    const int n = std::clamp(bytes, 0, 8);
    CDataUtil::LittleEndian(buffer, value, n);
    return Write(buffer, static_cast<std::uint32_t>(n)) == n;
}

bool CBinaryFile64::WriteDataBigEndian(std::int64_t value, int bytes)
{
    std::uint8_t buffer[8] = {};
    const int n = std::clamp(bytes, 0, 8);
    CDataUtil::BigEndian(buffer, value, n);
    return Write(buffer, static_cast<std::uint32_t>(n)) == n;
}

bool CBinaryFile64::GetFileTimeStamp(char* date, char* time)
{
    // The templates go in first, terminators included, so a failed return still leaves valid
    // strings.
    std::memcpy(date, "    -  -  ", 11);
    std::memcpy(time, "  :  :  ", 9);
    const std::string utf8 = CFileUtil::ToUtf8(m_fileName.GetReadPtrWChar());
    struct stat info
    {
    };
    // Close clears the name, so a closed file fails here; stat works by path, not by descriptor.
    if (utf8.empty() || ::stat(utf8.c_str(), &info) != 0)
        return false;
    std::tm local{};
    const std::time_t modified = info.st_mtime;
    if (localtime_r(&modified, &local) == nullptr)
        return false;
    char text[64];
    // The remainders limit the digits: year 12024 prints as 2024, and the text keeps the 10
    // characters copied below.
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d", (local.tm_year + 1900) % 10000,
                  (local.tm_mon + 1) % 100, local.tm_mday % 100);
    std::memcpy(date, text, 10);
    date[10] = 0;
    std::snprintf(text, sizeof(text), "%02d:%02d:%02d", local.tm_hour % 100, local.tm_min % 100,
                  local.tm_sec % 100);
    std::memcpy(time, text, 8);
    time[8] = 0;
    return true;
}

// Goes from header to header without reading bodies, apart from four type bytes when type is
// given. sizeBytes is 4 or 8, for headers of 8 or 12 bytes.
std::int64_t CBinaryFile64::FindChunk(const char* id, const char* type, std::int64_t limit, int sizeBytes)
{
    const std::int64_t start = Tell();
    const std::int64_t size = GetFileSize();
    if (start < 0 || size < 0)
        return 0;
    const std::int64_t end = limit < 0 ? size : std::min(size, start + limit);
    const std::int64_t header = 4 + sizeBytes;
    std::int64_t here = start;
    while (here + header <= end)
    {
        char chunkId[4];
        // here is the absolute offset of the header, so bytes read while testing a type do not
        // disturb the walk.
        Seek(here, SEEK_SET);
        if (Read(chunkId, 4) != 4)
            break;
        const auto chunkSize = static_cast<std::int64_t>(ReadDataLittleEndian(sizeBytes));
        // Also stops on a failed size read, which gives 0, and on a 64-bit size beyond the signed
        // range, which turns negative.
        if (chunkSize <= 0)
            break;
        if (std::memcmp(chunkId, id, 4) == 0)
        {
            char chunkType[4];
            if (type == nullptr || (Read(chunkType, 4) == 4 && std::memcmp(chunkType, type, 4) == 0))
            {
                Seek(here, SEEK_SET);
                return chunkSize + header;
            }
        }
        // The next header follows the body; in 8-byte-header files an odd body is followed by a pad byte.
        const std::int64_t pad = sizeBytes == 4 ? (chunkSize & 1) : 0;
        // Compared by subtraction because a huge 64-bit size could overflow a sum. A chunk at 100
        // with an 8-byte header and a 5-byte body has 1 pad byte, so the next header is at 114.
        if (chunkSize > end - here - header - pad)
            break;
        here += header + chunkSize + pad;
    }
    Seek(start, SEEK_SET);
    return 0;
}

std::int64_t CBinaryFile64::FindChunk8(const char* id, std::int64_t limit)
{
    return FindChunk(id, nullptr, limit, 4);
}

std::int64_t CBinaryFile64::FindChunk8WithType(const char* id, const char* type, std::int64_t limit)
{
    return FindChunk(id, type, limit, 4);
}

std::int64_t CBinaryFile64::FindChunk12(const char* id, std::int64_t limit)
{
    return FindChunk(id, nullptr, limit, 8);
}

std::int64_t CBinaryFile64::FindChunk12WithType(const char* id, const char* type, std::int64_t limit)
{
    return FindChunk(id, type, limit, 8);
}
