// A binary file with 64-bit offsets over POSIX open/read/write/lseek, with little- and big-endian number
// reads and writes and a search for RIFF-style chunks.
#pragma once

#include "library/audioconv/CMultiString.h"

#include <cstdint>

class CBinaryFile64
{
public:
    static const char sm_sFileErrorMessage[5][128];

    // For writing: write-only, created when missing, truncated, mode 0644. For reading: read-only.
    explicit CBinaryFile64(bool forWriting);
    virtual ~CBinaryFile64();
    CBinaryFile64(const CBinaryFile64&) = delete;
    CBinaryFile64& operator=(const CBinaryFile64&) = delete;

    // Reads and writes little-endian numbers of 1 to 8 bytes.
    virtual std::uint64_t ReadData(int bytes);
    virtual bool WriteData(std::int64_t value, int bytes);

    // Returns the descriptor, -1 on failure (the name is then cleared).
    int Open(const wchar_t* path);
    void Close();
    std::int64_t Read(void* buffer, std::uint32_t bytes);
    std::int64_t Write(const void* buffer, std::uint32_t bytes);
    std::int64_t Seek(std::int64_t offset, int whence);
    std::int64_t Tell();
    std::int64_t MoveToEnd();
    std::int64_t GetFileSize();
    // Moves relative to the current position, limited to 0 ... file size.
    std::int64_t Jump(std::int64_t delta);
    const wchar_t* GetFileName();
    bool IsFileOpen() const { return m_fd >= 0; }

    std::uint64_t ReadDataLittleEndian(int bytes);
    std::uint64_t ReadDataBigEndian(int bytes);
    bool WriteDataLittleEndian(std::int64_t value, int bytes);
    bool WriteDataBigEndian(std::int64_t value, int bytes);

    // Writes "YYYY-MM-DD" and "HH:MM:SS" of the file's modification time (local time); false, leaving the
    // blank templates, when it cannot be read. date holds 11 bytes, time 9.
    bool GetFileTimeStamp(char* date, char* time);

    // Searches from the current position for a chunk (4-character id, 4-byte little-endian size, body padded
    // to an even length); limit below 0 means the end of the file. Found: the position is at the chunk's
    // header and the result is size + 8. Not found: the position is restored and the result is 0.
    std::int64_t FindChunk8(const char* id, std::int64_t limit);
    // As FindChunk8 for a chunk whose body starts with the given 4-character type.
    std::int64_t FindChunk8WithType(const char* id, const char* type, std::int64_t limit);
    // The same with 12-byte headers (64-bit sizes); results are size + 12.
    std::int64_t FindChunk12(const char* id, std::int64_t limit);
    std::int64_t FindChunk12WithType(const char* id, const char* type, std::int64_t limit);

private:
    std::int64_t FindChunk(const char* id, const char* type, std::int64_t limit, int sizeBytes);

    CMultiString m_fileName;
    int m_fd = -1;
    int m_flags;
    int m_mode;
};
