/*
 * Exercises the parts around the converters that hold or deliver data: marker lists, metadata with
 * its date and time fields, text kept in both UTF-8 and wide form, and the base classes for audio
 * sources and sinks. In-memory endpoints and a minimal source stand in for real devices, so
 * position limits, silence and block sizes can be read back directly. Much of the checking
 * concerns edges: bad indices, NaN, missing fields, cut characters and a sink that accepts
 * nothing.
 */
#include "library/audioconv/CAudioMetaData.h"
#include "library/audioconv/CDsdUtil.h"
#include "library/audioconv/CMarker.h"
#include "library/audioconv/CMultiString.h"
#include "library/audioconv/CSimpleBufferDsd.h"
#include "tests/support/audioconv/MemoryEndpoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
std::vector<double> Times(const CMarker& m)
{
    std::vector<double> t;
    for (int i = 0; i < m.GetNumMarkers(); ++i)
        t.push_back(m.GetMarkerTimeSecond(i));
    return t;
}

TEST(Marker, AddSortsAndRejectsTheSameMillisecond)
{
    CMarker m;
    EXPECT_TRUE(m.Add(1.0));
    // Times count as equal when they round to the same millisecond: 1.0004 becomes 1000 ms like
    // 1.0, while 1.0006 becomes 1001 ms and is accepted.
    EXPECT_FALSE(m.Add(1.0004));
    EXPECT_TRUE(m.Add(1.0006));
    EXPECT_TRUE(m.Add(0.25));
    EXPECT_EQ(Times(m), (std::vector<double>{0.25, 1.0, 1.0006}));
    EXPECT_TRUE(m.AddAligned(3.14159));
    // The aligned add cuts 3.14159 down to whole milliseconds, 3.141. The aligned getter returns a
    // value half a millisecond later.
    EXPECT_DOUBLE_EQ(m.GetMarkerTimeSecond(3), 3.141);
    EXPECT_DOUBLE_EQ(m.GetMarkerTimeSecondAligned(3), 3.1415);
    EXPECT_EQ(m.GetMarkerTimeSecond(9), 0.0);
    EXPECT_FALSE(m.Delete(9));
    EXPECT_FALSE(m.Delete(-1));
    // A bad index is handed back unchanged. A successful change returns the marker's new index,
    // because the list is sorted again.
    EXPECT_EQ(m.Change(7, 2.0), 7);
    EXPECT_EQ(m.Change(0, 2.0), 2); // 0.25 moves behind 1.0 and 1.0006
    EXPECT_EQ(Times(m), (std::vector<double>{1.0, 1.0006, 2.0, 3.141}));

    CMarker two;
    two.Add(1.0);
    two.Add(2.0);
    // The result is the last marker at or before the given time, and -1 when the time lies before
    // the first marker or the list is empty.
    EXPECT_EQ(two.TimeToMarkerIndex(0.5), -1);
    EXPECT_EQ(two.TimeToMarkerIndex(2.0), 1);
    EXPECT_EQ(two.TimeToMarkerIndex(1.5), 0);
    EXPECT_EQ(CMarker().TimeToMarkerIndex(1.0), -1);
}

TEST(Marker, DivideAndCopy)
{
    CMarker m;
    m.Add(1.0);
    m.Add(2.0);
    m.Add(3.5);
    CMarker before, after;
    before.Add(9.0);
    // A marker exactly at the split time goes to the second list. Times there are counted from the
    // split, so 2.0 becomes 0.0 and 3.5 becomes 1.5. The old 9.0 in the first list is discarded.
    m.DivideMarkerList(&before, &after, 2.0);
    EXPECT_EQ(Times(before), (std::vector<double>{1.0}));
    EXPECT_EQ(Times(after), (std::vector<double>{0.0, 1.5}));
    CMarker copy;
    copy.Add(7.0);
    copy.CopyAll(&m);
    EXPECT_EQ(Times(copy), Times(m));
}

TEST(MetaData, DateAndTimeFields)
{
    const struct
    {
        const char* date;
        // A field that cannot be read gives -1, and so does year 0000, although the month and day
        // beside it are still read. A date counts as available without a day, as "2008-07" shows.
        int year, month, day;
        bool available;
    } dates[] = {{"2008-07", 2008, 7, -1, true},     {"0000-01-01", -1, 1, 1, false},
                 {"2024-12-31", 2024, 12, 31, true}, {"20", -1, -1, -1, false},
                 {"1999/5 /x", 1999, 5, -1, true},   {"", -1, -1, -1, false}};
    for (const auto& d : dates)
    {
        CAudioMetaData meta;
        meta.GetStringPtr(CAudioMetaData::kDateSlot)->SetString(d.date, -1, false);
        EXPECT_EQ(meta.GetRecDateYear(), d.year) << d.date;
        EXPECT_EQ(meta.GetRecDateMonth(), d.month) << d.date;
        EXPECT_EQ(meta.GetRecDateDay(), d.day) << d.date;
        EXPECT_EQ(meta.IsRecDateAvailable(), d.available) << d.date;
    }
    const struct
    {
        const char* time;
        // Fields are read independently, so a blank hour does not spoil the minute and second.
        // Zero is a valid value here, unlike in the year.
        int hour, minute, second;
    } times[] = {{"  :05:09", -1, 5, 9}, {"00:00:00", 0, 0, 0}, {"23:59", 23, 59, -1}, {"1", -1, -1, -1}};
    for (const auto& t : times)
    {
        CAudioMetaData meta;
        meta.GetStringPtr(CAudioMetaData::kTimeSlot)->SetString(t.time, -1, false);
        EXPECT_EQ(meta.GetRecTimeHour(), t.hour) << t.time;
        EXPECT_EQ(meta.GetRecTimeMinute(), t.minute) << t.time;
        EXPECT_EQ(meta.GetRecTimeSecond(), t.second) << t.time;
    }
    CAudioMetaData meta;
    EXPECT_EQ(meta.GetStringPtr(8), nullptr);
    EXPECT_EQ(meta.GetStringPtr(-1), nullptr);
}

TEST(MultiString, TwoFormsStayInStep)
{
    CMultiString s(32);
    s.SetString("caf\xc3\xa9 \xe2\x82\xac", -1, false);
    EXPECT_EQ(std::wstring(s.GetReadPtrWChar()), L"caf\u00e9 \u20ac");
    // Length is counted in wide characters, 6; the same text takes 9 bytes in UTF-8.
    EXPECT_EQ(s.GetStringLengthWChar(), 6u);
    s.SetString(L"\u00fcber \U0001F3B5", -1, false);
    // The literal is split because a hex escape takes in any hex digits that follow it, and the b
    // and e of "ber" are such digits.
    EXPECT_STREQ(s.GetReadPtrChar(), "\xc3\xbc"
                                     "ber \xf0\x9f\x8e\xb5");
    EXPECT_EQ(s.GetStringLengthChar(), 10u);

    s.SetString("abc  ", -1, true);
    EXPECT_STREQ(s.GetReadPtrChar(), "abc");
    EXPECT_EQ(std::wstring(s.GetReadPtrWChar()), L"abc");
    s.SetString("abcdef", 2, false);
    EXPECT_STREQ(s.GetReadPtrChar(), "ab");
    // Writing through the raw pointer bypasses SetString, so the wide form has to be brought up to
    // date when it is next read.
    std::strcpy(s.GetWritePtrChar(), "xyz");
    EXPECT_EQ(std::wstring(s.GetReadPtrWChar()), L"xyz");
    s.Clear();
    EXPECT_TRUE(s.IsEmpty());
    // 32 characters of room plus one for the terminator.
    EXPECT_EQ(s.GetBufLength(), 33u);

    CAudioMetaData meta;
    const std::string longText(200, 'q');
    meta.GetStringPtr(2)->SetString(longText.c_str(), -1, false);
    EXPECT_EQ(meta.GetStringPtr(2)->GetStringLengthChar(), 128u);
    CAudioMetaData copy;
    copy.CopyAll(&meta);
    EXPECT_EQ(std::string(copy.GetStringPtr(2)->GetReadPtrChar()), std::string(128, 'q'));
}

TEST(MultiString, ACutInsideACharacterLeavesNoPartialSequence)
{
    // Four bytes room: "ab" then a three-byte character that does not fit whole.
    CMultiString s(4);
    // The whole text needs 2 + 3 = 5 bytes, one more than fits, so the three-byte character is
    // dropped entirely. Further down, "ab" and a two-byte character fill the four bytes exactly
    // and only the z is lost.
    s.SetString("ab\xe2\x82\xac", -1, false);
    EXPECT_STREQ(s.GetReadPtrChar(), "ab");
    s.SetString("a\xf0\x9f\x8e\xb5", -1, false);
    EXPECT_STREQ(s.GetReadPtrChar(), "a");
    s.SetString("abc\xc3\xa9", -1, false);
    EXPECT_STREQ(s.GetReadPtrChar(), "abc");
    s.SetString("ab\xc3\xa9z", -1, false);
    EXPECT_STREQ(s.GetReadPtrChar(), "ab\xc3\xa9");
    // The wide form of four characters may need more bytes than the buffer: whole characters only.
    s.SetString(L"\u20ac\u20ac", -1, false);
    EXPECT_STREQ(s.GetReadPtrChar(), "\xe2\x82\xac");
}

TEST(Source, PositionsAreClamped)
{
    MemorySource source(48000, {std::vector<float>(96000)});
    EXPECT_DOUBLE_EQ(source.SetCurTimeSecond(1.5), 1.5);
    EXPECT_EQ(source.GetCurSamplePosition(), 72000);
    EXPECT_DOUBLE_EQ(source.GetCurPositionPercent(), 75.0);
    const struct
    {
        // NaN is treated as the start. The upper limit is the sample count itself, 96000, one past
        // the last sample.
        bool percent;
        double value;
        std::int64_t position;
    } cases[] = {{true, -10.0, 0},         {false, -1.0, 0},     {true, std::nan(""), 0},
                 {false, std::nan(""), 0}, {true, 150.0, 96000}, {false, 99.0, 96000},
                 {true, 50.0, 48000}};
    for (const auto& c : cases)
    {
        // Starts away from 0, so that a result of 0 proves the call moved the position and did not
        // merely ignore the value.
        source.SetCurSamplePosition(1234);
        if (c.percent)
            source.SetCurPositionPercent(c.value);
        else
            source.SetCurTimeSecond(c.value);
        EXPECT_EQ(source.GetCurSamplePosition(), c.position) << c.value;
    }
    source.SetCurSamplePosition(100000);
    // Past the end the remainder is 0, not -4000.
    EXPECT_EQ(source.GetNumSamplesLeft(), 0);
    EXPECT_EQ(source.GetBitRate(), 48000u * 32);
    int h = 0, m = 0;
    float s = 0;
    source.GetTotalTime(&h, &m, &s);
    EXPECT_FLOAT_EQ(s, 2.0f);
}

class DefaultSource : public CAudioPlayerInput
{
public:
    bool IsReady() override { return false; }
    std::uint32_t GetSampleRate() override { return 0; }
    std::uint16_t GetBitsPerSample() override { return 1; }
    std::uint16_t GetNumChannels() override { return 2; }
    std::int64_t GetNumSamples() override { return 0; }
    std::int64_t GetCurSamplePosition() override { return 0; }
    void SetCurSamplePosition(std::int64_t) override {}
};

TEST(Source, DefaultReadsGiveSilence)
{
    DefaultSource source;
    // With a sample rate of 0 the times must come out as 0.0 and not as the result of a division
    // by zero.
    EXPECT_EQ(source.GetTotalTimeSecond(), 0.0);
    EXPECT_EQ(source.GetCurTimeSecond(), 0.0);
    float a[4] = {1, 1, 1, 1}, b[4] = {1, 1, 1, 1};
    float* f[2] = {a, b};
    // Three samples from offset 1 are zeroed, so a[0] keeps its 1, yet the return value is 0
    // because no real data was read.
    EXPECT_EQ(source.ReadAudioData(f, 3, 1), 0u);
    EXPECT_EQ(a[0], 1.0f);
    EXPECT_EQ(b[3], 0.0f);
    std::uint8_t x[4] = {}, y[4] = {};
    std::uint8_t* d[2] = {x, y};
    // For 1-bit data, length and offset count bits: 16 bits from bit 8 are bytes 1 and 2, which
    // get 0x96 while the bytes around them stay 0.
    EXPECT_EQ(source.ReadAudioData(d, 16, 8), 0u);
    EXPECT_EQ(x[0], 0);
    EXPECT_EQ(x[1], 0x96);
    EXPECT_EQ(y[2], 0x96);
    EXPECT_EQ(y[3], 0);
}

TEST(Sink, FillSilenceInBlocks)
{
    MemorySink sink(48000, 2);
    EXPECT_EQ(sink.FillSilence(1000), 1000u);
    // Silence goes out in blocks of 128 with a shorter last one: 7 x 128 + 104 = 1000.
    EXPECT_EQ(sink.m_writes, (std::vector<std::uint32_t>{128, 128, 128, 128, 128, 128, 128, 104}));
    EXPECT_EQ(sink.m_data[1].size(), 1000u);

    MemorySink full(48000, 1);
    full.m_takeNothing = true;
    // A write that takes nothing ends the loop after one attempt; otherwise a full sink would keep
    // it running forever.
    EXPECT_EQ(full.FillSilence(1000), 0u);
    EXPECT_EQ(full.m_writes.size(), 1u);

    MemorySink dsd(2822400, 1, std::numeric_limits<std::size_t>::max(), 1);
    // Only whole bytes can be written. Of 2053 bits, 2048 go out in two blocks of 1024, and the
    // remaining 5 are left out of the count.
    EXPECT_EQ(dsd.FillSilence(2053), 2048u);
    EXPECT_EQ(dsd.m_writes, (std::vector<std::uint32_t>{1024, 1024}));
    EXPECT_EQ(dsd.m_bytes.size(), 256u);
    EXPECT_EQ(dsd.m_bytes[17], 0x96);

    std::uint8_t block[3] = {};
    std::uint8_t* p[1] = {block};
    EXPECT_EQ(CDsdUtil::FillSilence(p, 2, 1, 1, true), 2u);
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(block[2], 0x69);
    CSimpleBufferDsd buffer(16, 5);
    EXPECT_EQ(buffer.GetNumChannels(), 2);
    EXPECT_EQ(buffer.GetBufferSizePerCh(), 16u);
    EXPECT_EQ(buffer.GetBufferPointer(2), nullptr);
    EXPECT_EQ(buffer.GetBufferPointer(1)[15], 0x96);
}
} // namespace
