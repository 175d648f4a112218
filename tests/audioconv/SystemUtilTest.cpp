/*
 * Exercises the platform helpers of the converter library: threads, the recursive lock, the PCM
 * ring buffer, and path and text functions. The thread and lock tests run real threads and share
 * results through atomics, which are read once the worker has been stopped or has shown progress.
 * The remaining tests call the helpers directly, mostly from tables of inputs and expected
 * results. They concentrate on the edges: full or tiny buffers, terminators, clamped numbers and
 * malformed Unicode.
 */
#include "library/audioconv/CCriticalSection.h"
#include "library/audioconv/CFileUtil.h"
#include "library/audioconv/CRingBufferPcm.h"
#include "library/audioconv/CTextUtil.h"
#include "library/audioconv/CThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
TEST(Thread, SleepInterval)
{
    // Whole seconds are split off so that the nanoseconds stay below one billion: 1500 ms becomes
    // 1 s and 500000000 ns. A negative time becomes zero.
    const struct
    {
        int ms;
        long sec;
        long nsec;
    } cases[] = {{1500, 1, 500000000}, {0, 0, 0}, {999, 0, 999000000}, {2000, 2, 0}, {-5, 0, 0}};
    for (const auto& c : cases)
    {
        const timespec t = CThread::SleepInterval(c.ms);
        EXPECT_EQ(t.tv_sec, c.sec) << c.ms;
        EXPECT_EQ(t.tv_nsec, c.nsec) << c.ms;
    }
}

TEST(Thread, PriorityMapsIntoThePolicyRange)
{
    // Priority 5 lands in the middle of the policy's range, 1 + 98 / 2 = 50. Values beyond the
    // scale stop at the range's end, and a policy with the single priority 0 gives 0.
    EXPECT_EQ(CThread::MapPriority(5, 1, 99), 50);
    EXPECT_EQ(CThread::MapPriority(20, 1, 99), 99);
    EXPECT_EQ(CThread::MapPriority(0, 1, 99), 1);
    EXPECT_EQ(CThread::MapPriority(5, 0, 0), 0);
}

class CountingThread : public CThread
{
public:
    // The stop belongs in this destructor: by the time the base destructor runs, the counters and
    // this Run override are gone, while the thread could still be using them.
    ~CountingThread() override { StopThread(-1); }
    std::atomic<int> m_loops{0};
    // Lets the body return without any exit request, which is the case where a thread ends before
    // it is stopped.
    std::atomic<bool> m_finishAlone{false};

protected:
    void Run() override
    {
        while (!ThreadShouldExit() && !m_finishAlone.load())
        {
            ++m_loops;
            CThread::Sleep(1);
        }
    }
};

TEST(Thread, StartsAndStopsCleanly)
{
    CountingThread thread;
    EXPECT_FALSE(thread.IsThreadRunning());
    EXPECT_TRUE(thread.StartThread(5)); // SCHED_OTHER: priority 0, policy kept
    EXPECT_TRUE(thread.IsThreadRunning());
    // Three loops prove that the body really runs before the stop is tried.
    while (thread.m_loops.load() < 3)
        CThread::Sleep(1);
    thread.StopThread(1000);
    EXPECT_FALSE(thread.IsThreadRunning());
    // The exit request stays set after the thread has ended; the next start clears it.
    EXPECT_TRUE(thread.ThreadShouldExit());

    // Restarting clears the exit request; a body that ends by itself is joined by the next stop.
    thread.m_finishAlone.store(true);
    EXPECT_TRUE(thread.StartThread(1));
    // No stop has been asked for here, so the running state must drop by itself when Run returns.
    while (thread.IsThreadRunning())
        CThread::Sleep(1);
    thread.StopThread(0);
    // The first stop has already joined the thread; a second one finds nothing to do and must
    // simply return.
    thread.StopThread(0);
}

TEST(CriticalSection, IsRecursive)
{
    CCriticalSection section;
    // Held until the end of the test, so the section is still taken when the other thread tries
    // it.
    CCriticalSection::ScopedLock outer(section);
    EXPECT_TRUE(section.TryEnter());
    // Balances the TryEnter above; without it the section would stay entered once more than it is
    // left.
    section.Exit();
    {
        CCriticalSection::ScopedLock inner(section);
    }
    // Starts as true, so only a probe that really ran and was refused can make it false.
    std::atomic<bool> otherGotIt{true};
    // The probe needs a thread of its own because a recursive lock lets its owner in again.
    struct Prober : CThread
    {
        CCriticalSection* s = nullptr;
        std::atomic<bool>* result = nullptr;
        ~Prober() override { StopThread(-1); }
        void Run() override
        {
            *result = s->TryEnter();
            // Only a successful TryEnter may be followed by Exit, since a thread must not leave a
            // section it doesn't hold.
            if (*result)
                s->Exit();
        }
    } prober;
    // Both pointers are set before the start, because Run uses them at once.
    prober.s = &section;
    prober.result = &otherGotIt;
    prober.StartThread(0);
    // Run doesn't look at the exit request, so stopping right away still lets the probe finish,
    // and its result is settled before it is read.
    prober.StopThread(-1);
    EXPECT_FALSE(otherGotIt.load());
}

TEST(RingBufferPcm, SizeEightHoldsSix)
{
    // Two of the eight slots stay free, so a write of 10 samples is cut to 6.
    CRingBufferPcm ring(8, 2);
    std::vector<float> a(10), b(10);
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        // The second channel mirrors the first with the sign turned, so mixed-up channels would
        // show.
        a[i] = static_cast<float>(i + 1);
        b[i] = -static_cast<float>(i + 1);
    }
    float* src[2] = {a.data(), b.data()};
    EXPECT_EQ(ring.GetBufferWriteReadySamples(), 6u);
    EXPECT_EQ(ring.WriteToBuffer(src, 10), 6u);
    EXPECT_EQ(ring.GetBufferFilledSamples(), 6u);
    // Ready means strictly more than asked for: with 6 samples filled, 5 is ready and 6 is not. In
    // the same way a full buffer isn't ready to write even 0.
    EXPECT_TRUE(ring.BufferReadReady(5));
    EXPECT_FALSE(ring.BufferReadReady(6));
    EXPECT_FALSE(ring.BufferWriteReady(0));
    // The percentage is taken of the size, not of the usable room: 6 / 8 = 75, so a full buffer
    // never shows 100.
    EXPECT_DOUBLE_EQ(ring.GetBufferFilledPercent(), 75.0);

    // Filled with 9 beforehand, so the zeros expected after the sixth sample must have been
    // written by the read.
    std::vector<float> l(10, 9.0f), r(10, 9.0f);
    float* dst[2] = {l.data(), r.data()};
    EXPECT_EQ(ring.ReadFromBuffer(dst, 10), 6u);
    EXPECT_EQ(l, (std::vector<float>{1, 2, 3, 4, 5, 6, 0, 0, 0, 0}));
    EXPECT_EQ(r[5], -6.0f);
    EXPECT_EQ(r[6], 0.0f);

    // Wrapping around the end keeps the order.
    EXPECT_EQ(ring.WriteToBuffer(src, 5), 5u);
    // A null channel pointer is allowed and that channel is skipped, while the read still advances
    // by two samples.
    float* onlyLeft[2] = {l.data(), nullptr};
    EXPECT_EQ(ring.ReadFromBuffer(onlyLeft, 2), 2u);
    EXPECT_EQ(l[0], 1.0f);
    EXPECT_EQ(l[1], 2.0f);
    // Three of the five samples are still unread here, and the reset drops them.
    ring.QuickReset();
    EXPECT_EQ(ring.GetBufferFilledSamples(), 0u);
    ring.Reset();
    EXPECT_EQ(ring.GetBufferWriteReadySamples(), 6u);
}

TEST(FileUtil, PathParts)
{
    const struct
    {
        // The directory keeps its closing slash. The extension starts after the last dot of the
        // name alone, so the dot in "dir.d/noext" doesn't count, and "a.b.c" splits into "a.b" and
        // "c".
        const wchar_t* path;
        const wchar_t* directory;
        const wchar_t* name;
        const wchar_t* bare;
        const wchar_t* extension;
    } cases[] = {
        {L"dir/sub/file.wav", L"dir/sub/", L"file.wav", L"file", L"wav"},
        {L"file.wav", L"", L"file.wav", L"file", L"wav"},
        {L"", L"", L"", L"", L""},
        {L"dir.d/noext", L"dir.d/", L"noext", L"noext", L""},
        {L"/abs/a.b.c", L"/abs/", L"a.b.c", L"a.b", L"c"},
        {L"dir/", L"dir/", L"", L"", L""},
    };
    for (const auto& c : cases)
    {
        wchar_t out[64];
        CFileUtil::FilePathToDirectory(c.path, out, 64);
        EXPECT_EQ(std::wstring(out), c.directory);
        EXPECT_EQ(CFileUtil::FilePathToName(c.path, out, 64), std::wcslen(c.name));
        EXPECT_EQ(std::wstring(out), c.name);
        CFileUtil::FilePathToNameNoExtension(c.path, out, 64);
        EXPECT_EQ(std::wstring(out), c.bare);
        CFileUtil::FilePathToExtension(c.path, out, 64);
        EXPECT_EQ(std::wstring(out), c.extension);
    }
    wchar_t small[4];
    // Four characters of room hold three and the terminator; the result counts what was stored,
    // not the full length of the name.
    EXPECT_EQ(CFileUtil::FilePathToName(L"dir/longname.wav", small, 4), 3u);
    EXPECT_EQ(std::wstring(small), L"lon");
}

TEST(FileUtil, CreatesAndRemovesThroughUtf8)
{
    // The process id keeps test runs going on at the same time from meeting in one directory.
    const std::wstring base = L"/tmp/vxac-fileutil-\u00e9\U0001F3B5-" + std::to_wstring(::getpid());
    // In UTF-8 the accented letter takes 2 bytes and the note 4, one and three more than their
    // single wide characters, hence the 4 extra.
    EXPECT_EQ(CFileUtil::ToUtf8(base.c_str()).size(), base.size() + 4);
    ASSERT_TRUE(CFileUtil::CreateNewDirectory(base.c_str()));
    EXPECT_FALSE(CFileUtil::CreateNewDirectory(base.c_str()));
    EXPECT_TRUE(CFileUtil::DeleteDirectory(base.c_str()));
    EXPECT_FALSE(CFileUtil::RemoveFile(base.c_str()));
}

TEST(TextUtil, CopyTextAndIds)
{
    char dst[8];
    EXPECT_EQ(CTextUtil::CopyText(dst, 8, "abcdefghij", 10, false, true, 0), 7u);
    EXPECT_STREQ(dst, "abcdefg");
    // With the sixth argument false no terminator is added and all 8 bytes carry text, so the
    // check has to use memcmp.
    EXPECT_EQ(CTextUtil::CopyText(dst, 8, "abcdefghij", 10, false, false, 0), 8u);
    EXPECT_EQ(std::memcmp(dst, "abcdefgh", 8), 0);
    EXPECT_EQ(CTextUtil::CopyText(dst, 8, "ab  ", 4, true, true, ' '), 2u);
    EXPECT_STREQ(dst, "ab");
    // An embedded zero ends the source early, even though the given length goes on to 5.
    EXPECT_EQ(CTextUtil::CopyText(dst, 8, "ab\0cd", 5, false, true, 'x'), 2u);
    EXPECT_EQ(CTextUtil::CopyText(dst, 0, "ab", 2, false, true, 0), 0u);

    EXPECT_TRUE(CTextUtil::CompID("dataXYZ", "data"));
    EXPECT_FALSE(CTextUtil::CompID("fmt ", "data"));
    // Comparison ends at a zero in both ids, so what follows it makes no difference.
    EXPECT_TRUE(CTextUtil::CompID("ab\0x", "ab\0y"));
    char id[5] = {};
    CTextUtil::SetID(id, "LIST");
    EXPECT_STREQ(id, "LIST");

    const struct
    {
        const char* text;
        std::size_t length;
        int value;
    } ints[] = {{"123  ", 5, 123},
                {"-42", 3, -42},
                {"12345", 3, 123},
                {"99999999999", 11, 2147483647},
                {"-99999999999", 12, -2147483647 - 1},
                {"abc", 3, 0},
                {"", 0, 0}};
    for (const auto& c : ints)
        EXPECT_EQ(CTextUtil::Text2Int(c.text, c.length), c.value) << c.text;

    EXPECT_FALSE(CTextUtil::IsNonAsciiIncluded("Plain text ~"));
    // A tab is reported too although it is ASCII, so the function can't be used as a plain test
    // for bytes above 127.
    EXPECT_TRUE(CTextUtil::IsNonAsciiIncluded("tab\there"));
    EXPECT_TRUE(CTextUtil::IsNonAsciiIncluded("caf\xc3\xa9"));
    char lower[6];
    EXPECT_EQ(CTextUtil::ToLower("AbC-Z9xyz", lower, 6), 5u);
    EXPECT_STREQ(lower, "abc-z");
    wchar_t wlower[8];
    CTextUtil::ToLower(L"WAVE", wlower, 8);
    EXPECT_EQ(std::wstring(wlower), L"wave");
}

TEST(TextUtil, UnicodeConversions)
{
    // "aé€🎵" in the three forms.
    const std::vector<std::uint8_t> utf8 = {'a', 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x8E, 0xB5};
    // The last character lies above 0xFFFF and needs a surrogate pair: 0x1F3B5 - 0x10000 = 0xF3B5,
    // whose upper bits 0x3C and lower ten bits 0x3B5 give 0xD83C and 0xDFB5.
    const std::vector<std::uint16_t> utf16 = {'a', 0xE9, 0x20AC, 0xD83C, 0xDFB5};
    const std::vector<std::uint32_t> utf32 = {'a', 0xE9, 0x20AC, 0x1F3B5};

    std::uint16_t u16[8];
    std::uint32_t u32[8];
    std::uint8_t u8[16];
    EXPECT_EQ(CTextUtil::UTF8toUTF16(utf8.data(), utf8.size(), u16, 8), CTextUtil::conversionOK);
    // Six units are compared, one more than the text has, to include the terminating zero.
    EXPECT_EQ(std::vector<std::uint16_t>(u16, u16 + 6),
              (std::vector<std::uint16_t>{'a', 0xE9, 0x20AC, 0xD83C, 0xDFB5, 0}));
    EXPECT_EQ(CTextUtil::UTF16toUTF32(utf16.data(), utf16.size(), u32, 8), CTextUtil::conversionOK);
    EXPECT_EQ(std::vector<std::uint32_t>(u32, u32 + 4), utf32);
    EXPECT_EQ(CTextUtil::UTF32toUTF8(utf32.data(), utf32.size(), u8, 16), CTextUtil::conversionOK);
    EXPECT_EQ(std::vector<std::uint8_t>(u8, u8 + 10), utf8);
    EXPECT_EQ(u8[10], 0);
    EXPECT_EQ(CTextUtil::UTF16toUTF8(utf16.data(), utf16.size(), u8, 16), CTextUtil::conversionOK);
    EXPECT_EQ(std::vector<std::uint8_t>(u8, u8 + 10), utf8);
    EXPECT_EQ(CTextUtil::UTF8toUTF32(utf8.data(), utf8.size(), u32, 8), CTextUtil::conversionOK);
    EXPECT_EQ(std::vector<std::uint32_t>(u32, u32 + 4), utf32);
    EXPECT_EQ(CTextUtil::UTF32toUTF16(utf32.data(), utf32.size(), u16, 8), CTextUtil::conversionOK);
    EXPECT_EQ(std::vector<std::uint16_t>(u16, u16 + 5), utf16);

    wchar_t wide[8];
    EXPECT_EQ(CTextUtil::ChartoWChar("a\xc3\xa9", wide, 8), 2u);
    EXPECT_EQ(std::wstring(wide), L"a\u00e9");
    char narrow[8];
    EXPECT_EQ(CTextUtil::WChartoChar(L"\u20ac!", narrow, 8), 4u);
    EXPECT_STREQ(narrow, "\xe2\x82\xac!");
    EXPECT_EQ(CTextUtil::WChartoUTF16(L"\U0001F3B5", 1, u16, 8), 2u);
    EXPECT_EQ(CTextUtil::UTF16toWChar(u16, 2, wide, 8), 1u);
    // Holds only where wchar_t has 32 bits, as on Linux; the pair is joined into one wide
    // character.
    EXPECT_EQ(wide[0], static_cast<wchar_t>(0x1F3B5));
    std::uint16_t swapped[2];
    CTextUtil::UTF16ReverseEndian(u16, swapped, 2);
    EXPECT_EQ(swapped[0], 0x3CD8);
    // The third unit held 0x20AC from the earlier conversion, so a length of 2 shows that
    // WChartoUTF16 wrote its own terminator.
    EXPECT_EQ(CTextUtil::GetUTF16Length(u16), 2u);
}

TEST(TextUtil, IllFormedInputIsReplacedTerminatedAndBounded)
{
    // A malformed sequence doesn't stop the conversion. An encoded surrogate or a value above the
    // limit gives one replacement for the whole sequence, the overlong form one for each byte, and
    // a valid byte that breaks a sequence is kept, as '(' is.
    const struct
    {
        const char* name;
        std::vector<std::uint8_t> in;
        std::vector<std::uint32_t> out;
        int status;
    } cases[] = {
        {"lone continuation", {'a', 0x80, 'b'}, {'a', 0xFFFD, 'b'}, CTextUtil::conversionOK},
        {"overlong slash", {0xC0, 0xAF, 'x'}, {0xFFFD, 0xFFFD, 'x'}, CTextUtil::conversionOK},
        {"encoded surrogate", {0xED, 0xA0, 0x80}, {0xFFFD}, CTextUtil::conversionOK},
        {"above U+10FFFF", {0xF4, 0x90, 0x80, 0x80}, {0xFFFD}, CTextUtil::conversionOK},
        {"broken sequence", {0xE2, 0x28, 0xA1}, {0xFFFD, '(', 0xFFFD}, CTextUtil::conversionOK},
        {"cut short at the end", {'a', 0xE2, 0x82}, {'a', 0xFFFD}, CTextUtil::sourceExhausted},
    };
    for (const auto& c : cases)
    {
        std::uint32_t out[8];
        // A nonzero fill, so that the zero after the text can only come from the conversion.
        std::fill(std::begin(out), std::end(out), 0xDEADu);
        EXPECT_EQ(CTextUtil::UTF8toUTF32(c.in.data(), c.in.size(), out, 8), c.status) << c.name;
        EXPECT_EQ(std::vector<std::uint32_t>(out, out + c.out.size()), c.out) << c.name;
        EXPECT_EQ(out[c.out.size()], 0u) << c.name;
    }
    // Unpaired surrogates in UTF-16 and out-of-range UTF-32 units are replaced as well.
    const std::uint16_t lone[3] = {0xDC00, 'x', 0xD800};
    std::uint8_t u8[12];
    // The trailing 0xD800 still waits for its second half, so the status is sourceExhausted, yet
    // it is replaced as well: 3 + 1 + 3 bytes and the zero make 8.
    EXPECT_EQ(CTextUtil::UTF16toUTF8(lone, 3, u8, 12), CTextUtil::sourceExhausted);
    EXPECT_EQ(std::vector<std::uint8_t>(u8, u8 + 8),
              (std::vector<std::uint8_t>{0xEF, 0xBF, 0xBD, 'x', 0xEF, 0xBF, 0xBD, 0}));
    const std::uint32_t bad[2] = {0x110000, 0xD800};
    std::uint16_t u16[4];
    EXPECT_EQ(CTextUtil::UTF32toUTF16(bad, 2, u16, 4), CTextUtil::conversionOK);
    EXPECT_EQ(std::vector<std::uint16_t>(u16, u16 + 3), (std::vector<std::uint16_t>{0xFFFD, 0xFFFD, 0}));

    // A destination that is too small: stops on a whole character, stays terminated, writes nothing past it.
    const std::uint8_t text[] = {'a', 0xE2, 0x82, 0xAC, 'b'};
    std::uint8_t guard[8];
    std::fill(std::begin(guard), std::end(guard), 0x55);
    std::uint16_t* small = reinterpret_cast<std::uint16_t*>(guard);
    // Two units have room for 'a' and the terminator, so the euro sign is left out; byte 4 is the
    // first one past the destination and must keep its fill.
    EXPECT_EQ(CTextUtil::UTF8toUTF16(text, 5, small, 2), CTextUtil::targetExhausted);
    EXPECT_EQ(small[0], 'a');
    EXPECT_EQ(small[1], 0);
    EXPECT_EQ(guard[4], 0x55);
    std::uint8_t out8[4];
    const std::uint32_t emoji[1] = {0x1F3B5};
    // The character needs 4 bytes and the terminator a fifth, so nothing of it is written and the
    // result is an empty string.
    EXPECT_EQ(CTextUtil::UTF32toUTF8(emoji, 1, out8, 4), CTextUtil::targetExhausted);
    EXPECT_EQ(out8[0], 0);
}
} // namespace
