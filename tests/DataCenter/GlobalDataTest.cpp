#include <gtest/gtest.h>
#include <initializer_list>

#include "common/DataCenter/GlobalData.h"
#include "tests/DataCenter/ChunkTestSupport.h"

using namespace chunktest;

namespace
{
const Bytes kDefaultGlobalChunk = concat({
    fromHex("34 38 30 37 47 6C 62 44"),
    fromHex("20 00 10 00 00 00 00 00 03 00 00 00 01 00 00 00 10 00 00 00 FF FF FF FF"),
    fromHex("46 00 01 11 00 1A"),
    repeat(0x00, 10),
});

Bytes imageOf(const GlobalData& data)
{
    const auto& image = data.getPackedGlobalData();
    return Bytes(image.bytes.begin(), image.bytes.end());
}

const juce::StringArray kGlobalKeys = {"Error_FileIsNotGlobalDataFile", "Error_FileFailedToReadGlobalHeader",
                                       "Error_FileFailedToReadGlobalData"};
} // namespace

TEST(GlobalData, DefaultChunkMatchesTheHandWrittenImage)
{
    GlobalData data;
    EXPECT_EQ(data.getStreamLength(), 48);
    EXPECT_EQ(saveToBytes(data), kDefaultGlobalChunk);

    const int defaults[GlobalData::kNumParameters] = {2, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 3, 2};
    for (int id = 0; id < GlobalData::kNumParameters; ++id)
        EXPECT_EQ(data.getParameter(id), defaults[id]) << id;
}

TEST(GlobalData, ParametersAreBitFieldsOfTheImage)
{
    struct Case
    {
        int id;
        int value;
        int byte;
        unsigned char expected;
        int readBack;
    };
    const Case cases[] = {
        {GlobalData::kMidiLocalControl, 0, 3, 0x01, 0},
        {GlobalData::kMetronome, 4, 0, 0x86, 4},
        {GlobalData::kStartTrim, 9, 5, 0x0A, 1},
        {GlobalData::kGlobalMidiChannel, 15, 1, 0x0F, 15},
        {GlobalData::kGlobalMidiChannel, -1, 1, 0x0F, 15},
        {GlobalData::kEndTrim, 4, 5, 0x1C, 4},
        {-5, 0, 0, 0x06, 0},
        {40, 7, 5, 0x1F, 7},
    };
    for (const auto& c : cases)
    {
        GlobalData data;
        data.setParameter(c.id, c.value);
        EXPECT_EQ(data.getPackedGlobalData().bytes[static_cast<size_t>(c.byte)], c.expected) << c.id;
        EXPECT_EQ(data.getParameter(c.id), c.readBack) << c.id;
    }

    GlobalData data;
    data.setParameter(-1, 7);
    EXPECT_EQ(imageOf(data), imageOf(GlobalData()));
    EXPECT_EQ(data.getParameter(-1), 0);
}

TEST(GlobalData, KeepsTheBytesWithoutParametersAndCopies)
{
    GlobalData::PackedGlobalData image{};
    for (size_t i = 0; i < image.bytes.size(); ++i)
        image.bytes[i] = static_cast<unsigned char>(0xA0 + i);
    GlobalData data;
    data.setByPackedGlobalData(image);

    GlobalData loaded;
    EXPECT_EQ(loadFromBytes(loaded, saveToBytes(data)), "");
    EXPECT_EQ(imageOf(loaded), imageOf(data));

    GlobalData copy(loaded);
    EXPECT_EQ(imageOf(copy), imageOf(data));
    copy.initialize();
    EXPECT_EQ(imageOf(copy), imageOf(GlobalData()));
}

TEST(GlobalData, BrokenChunksFailWithTheirKeyAndKeepTheSettings)
{
    const auto& good = kDefaultGlobalChunk;
    auto tenBytePayload = Bytes(good.begin(), good.begin() + 42);
    putInt32(tenBytePayload, 10, 10);
    auto otherId = good;
    otherId[5] = 'X';
    auto headerSize = good;
    putInt16(headerSize, 8, 0);
    auto negativePayload = good;
    putInt32(negativePayload, 10, 0xFFFFFFFF);
    auto pastTheBytes = good;
    putInt32(pastTheBytes, 10, 17);

    struct Case
    {
        const char* what;
        Bytes bytes;
        const char* key;
    };
    const Case cases[] = {
        {"10-byte payload", tenBytePayload, "Error_FileFailedToReadGlobalData"},
        {"cut in the header", Bytes(good.begin(), good.begin() + 31), "Error_FileFailedToReadGlobalHeader"},
        {"cut in the image", Bytes(good.begin(), good.begin() + 47), "Error_FileFailedToReadGlobalData"},
        {"other id", otherId, "Error_FileIsNotGlobalDataFile"},
        {"header size 0", headerSize, "Error_FileFailedToReadGlobalHeader"},
        {"negative payload", negativePayload, "Error_FileFailedToReadGlobalHeader"},
        {"payload past the bytes", pastTheBytes, "Error_FileFailedToReadGlobalData"},
    };
    for (const auto& c : cases)
    {
        GlobalData data;
        data.setParameter(GlobalData::kMetronome, 3);
        const auto before = imageOf(data);
        EXPECT_EQ(loadFromBytes(data, c.bytes), c.key) << c.what;
        EXPECT_EQ(imageOf(data), before) << c.what;
    }

    GlobalData data;
    EXPECT_EQ(saveKeyWithBudget(data, 0), "Error_FileFailedToWriteGlobalHeader");
    EXPECT_EQ(saveKeyWithBudget(data, 40), "Error_FileFailedToWriteGlobalData");
    EXPECT_EQ(saveKeyWithBudget(data, 48), "");
}

TEST(GlobalData, DamagedGoldenLoadsOrFailsWithAKey)
{
    const auto& golden = kDefaultGlobalChunk;
    for (size_t length = 0; length < golden.size(); ++length)
    {
        GlobalData data;
        const auto key =
            loadFromBytes(data, Bytes(golden.begin(), golden.begin() + static_cast<long>(length)));
        ASSERT_TRUE(kGlobalKeys.contains(key)) << length;
    }
    for (size_t offset = 0; offset < golden.size(); ++offset)
    {
        for (const unsigned char value : std::initializer_list<unsigned char>{0x00, 0x7F, 0x80, 0xFF})
        {
            auto damaged = golden;
            damaged[offset] = value;
            GlobalData data;
            const auto key = loadFromBytes(data, damaged);
            ASSERT_TRUE(key.isEmpty() || kGlobalKeys.contains(key)) << offset << ": " << key;
        }
    }
}
