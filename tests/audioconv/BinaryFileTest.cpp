/*
 * Writes small chunked files under /tmp with one CBinaryFile64 and reads them back with another,
 * checking returned sizes, file positions and byte order. The constructor flag separates the
 * roles: with true, Open creates a file; with false, it fails if the path does not exist. Where a
 * reader follows, the writer sits in its own block, so it is destroyed before the reader opens the
 * same path. Expected offsets are sums of the header and body sizes written, so a changed chunk
 * shifts the numbers after it.
 */
#include "library/audioconv/CBinaryFile64.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// The process id keeps test processes running at once off each other's files. Widening char by
// char works because the path is plain ASCII.
std::wstring TempPath(const char* name)
{
    const std::string path = "/tmp/vxac-binaryfile-" + std::to_string(::getpid()) + "-" + name;
    return std::wstring(path.begin(), path.end());
}

// The size field holds the unpadded size: size 3 with pad stores 3 but writes 4 body bytes.
void WriteChunk(CBinaryFile64& f, const char* id, std::uint32_t size, std::uint8_t fill, bool pad)
{
    f.Write(id, 4);
    f.WriteDataLittleEndian(size, 4);
    std::vector<std::uint8_t> body(size + (pad && (size & 1) ? 1 : 0), fill);
    f.Write(body.data(), static_cast<std::uint32_t>(body.size()));
}

TEST(BinaryFile, FindsChunksAlsoBehindAnOddSizedOne)
{
    const std::wstring path = TempPath("chunks");
    {
        CBinaryFile64 out(true);
        ASSERT_GE(out.Open(path.c_str()), 0); // created: it did not exist
        WriteChunk(out, "fmt ", 16, 1, true);
        WriteChunk(out, "LIST", 3, 2, true);
        WriteChunk(out, "data", 1000, 3, true);
        WriteChunk(out, "bext", 5, 4, true);
    }
    CBinaryFile64 in(false);
    // The two trailing blanks must be dropped, or the name would not match the file on disk.
    ASSERT_GE(in.Open((path + L"  ").c_str()), 0);
    EXPECT_EQ(std::wstring(in.GetFileName()), path);
    EXPECT_EQ(in.GetFileSize(), 8 + 16 + 8 + 4 + 8 + 1000 + 8 + 6);
    EXPECT_EQ(in.FindChunk8("data", -1), 1008);
    EXPECT_EQ(in.Tell(), 8 + 16 + 8 + 4);
    in.Seek(0, SEEK_SET);
    // The result is header plus declared size, 8 + 5 = 13, without the pad byte that the file size
    // does count.
    EXPECT_EQ(in.FindChunk8("bext", -1), 13);
    // Not found within the limit: the position is restored.
    in.Seek(0, SEEK_SET);
    // "data" starts at 24 + 12 = 36, beyond the limit of 30.
    EXPECT_EQ(in.FindChunk8("data", 30), 0);
    EXPECT_EQ(in.Tell(), 0);
    EXPECT_EQ(in.FindChunk8("none", -1), 0);
    EXPECT_EQ(in.Tell(), 0);

    // The 8-byte header's size field, read as numbers.
    in.Seek(4, SEEK_SET);
    EXPECT_EQ(in.ReadData(4), 16u);
    in.Seek(4, SEEK_SET);
    EXPECT_EQ(in.ReadDataBigEndian(4), 0x10000000u);
    // Jumps stop at the file's ends: from 8, -100 lands on 0, and 1 << 20 lands on 1058.
    EXPECT_EQ(in.Jump(-100), 0);
    EXPECT_EQ(in.Jump(1 << 20), in.GetFileSize());
    in.Close();
    EXPECT_FALSE(in.IsFileOpen());
    std::remove(std::string(path.begin(), path.end()).c_str());
}

TEST(BinaryFile, ChunksWithTypeAnd64BitHeaders)
{
    const std::wstring path = TempPath("typed");
    {
        CBinaryFile64 out(true);
        ASSERT_GE(out.Open(path.c_str()), 0);
        out.Write("LIST", 4);
        out.WriteDataLittleEndian(4, 4);
        out.Write("INFO", 4);
        out.Write("LIST", 4);
        out.WriteDataLittleEndian(8, 4);
        out.Write("adtl", 4);
        out.Write("abcd", 4);
        out.Write("ds64", 4);
        out.WriteDataLittleEndian(4, 8);
        out.Write("wxyz", 4);
    }
    CBinaryFile64 in(false);
    ASSERT_GE(in.Open(path.c_str()), 0);
    // The first LIST has type INFO and must be passed over; the second starts at 12 and spans 8 +
    // 8 = 16 bytes.
    EXPECT_EQ(in.FindChunk8WithType("LIST", "adtl", 28), 16);
    EXPECT_EQ(in.Tell(), 12);
    in.Seek(28, SEEK_SET);
    // Here the size field is 8 bytes wide, so the header takes 12 and the chunk 12 + 4 = 16.
    EXPECT_EQ(in.FindChunk12("ds64", -1), 16);
    EXPECT_EQ(in.Tell(), 28);
    EXPECT_EQ(in.FindChunk12WithType("ds64", "wxyz", -1), 16);
    std::remove(std::string(path.begin(), path.end()).c_str());
}

TEST(BinaryFile, TimeStampsAndFailures)
{
    char date[11];
    char time[9];
    CBinaryFile64 missing(false);
    EXPECT_EQ(missing.Open(TempPath("missing").c_str()), -1);
    EXPECT_EQ(std::wstring(missing.GetFileName()), L"");
    EXPECT_FALSE(missing.GetFileTimeStamp(date, time));
    // On failure both buffers still get a terminated blank pattern, 10 and 8 characters long,
    // which is why they hold 11 and 9.
    EXPECT_STREQ(date, "    -  -  ");
    EXPECT_STREQ(time, "  :  :  ");
    EXPECT_EQ(missing.Read(date, 1), -1);

    const std::wstring path = TempPath("stamp");
    CBinaryFile64 out(true);
    ASSERT_GE(out.Open(path.c_str()), 0);
    EXPECT_TRUE(out.WriteDataBigEndian(0x0102, 2));
    EXPECT_TRUE(out.GetFileTimeStamp(date, time));
    EXPECT_EQ(date[4], '-');
    EXPECT_EQ(time[2], ':');
    EXPECT_EQ(std::strlen(date), 10u);
    EXPECT_STREQ(CBinaryFile64::sm_sFileErrorMessage[1], "File not found.");
    out.Close();
    std::remove(std::string(path.begin(), path.end()).c_str());
}
} // namespace
