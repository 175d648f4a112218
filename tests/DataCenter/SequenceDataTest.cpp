/*
 * Checks the sequence image, its field accessors and its chunk form against bytes written out by
 * hand. The golden helpers build the expected image and wrap it into a chunk, which the tests then
 * compare, damage or load back. Numbers inside the image are big-endian, while those in the chunk
 * header are little-endian. The chunk is a 32-byte header, the image and a 0xFF fill.
 */
#include <gtest/gtest.h>

#include "common/DataCenter/SequenceData.h"
#include "common/DataCenter/SequenceSet.h"
#include "tests/DataCenter/ChunkTestSupport.h"

using namespace chunktest;

namespace
{
// Most significant byte first: 1308 is 0x051C and gives 00 00 05 1C.
Bytes big32(juce::uint32 v)
{
    return {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
            static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
}

/** The initial pattern, written out from the image layout. */
Bytes initialPatternGolden()
{
    // These 16 bytes end with the two lengths of 4 at offsets 8 and 10, then the 8 at offset 12;
    // the measure offsets follow from 16.
    Bytes b = concat({fromHex("53 45 51 50"), big32(1308), fromHex("00 04 00 04"), big32(8)});
    // A hundred offsets for 99 measures and the end measure, whose entry is 512 + 8 * 99 = 1304.
    for (juce::uint32 m = 0; m < 100; ++m)
        b = concat({b, big32(512 + 8 * m)});
    // The table ends at 416, so the 64 fill bytes put the sample number at 480, and seven more put
    // the name at 488. The events start at 512.
    b = concat({b, repeat(0xFF, 64), fromHex("00"), repeat(0xFF, 7), fromHex("49 4E 49 54 50 54 52 4E"),
                repeat(0xFF, 16)});
    // A measure opens with 0xFF, its number and its event count, itself included. The advance F0
    // 00 01 80 covers 0x180 = 384 ticks.
    for (int m = 0; m < 99; ++m)
        b = concat({b, {0xFF, static_cast<unsigned char>(m), 0x00, 0x02}, fromHex("F0 00 01 80")});
    // The end measure has number 0x63 = 99 and counts only itself, which closes the image at 1308
    // bytes.
    return concat({b, fromHex("FF 63 00 01")});
}

Bytes imageOf(const SequenceData& sequence)
{
    const auto* p = static_cast<const unsigned char*>(sequence.getData());
    return Bytes(p, p + sequence.getDataSize());
}

Bytes initialChunk()
{
    // The payload size at offset 10 is 0x520 = 1312, the image and four fill bytes; the element
    // size at offset 24 is 0x51C = 1308, the image alone.
    return concat(
        {fromHex("34 38 30 37 53 65 71 44 20 00 20 05 00 00 00 00 03 00 00 00 01 00 00 00 1C 05 00 00 "
                 "FF FF FF FF"),
         initialPatternGolden(), repeat(0xFF, 4)});
}
} // namespace

TEST(SequenceData, InitialPatternAndItsChunkMatchTheGoldens)
{
    SequenceData sequence;
    // Checks the hand-built golden first, since a wrong length there would make the comparisons
    // below meaningless.
    ASSERT_EQ(initialPatternGolden().size(), 1308u);
    EXPECT_EQ(imageOf(sequence), initialPatternGolden());
    EXPECT_EQ(sequence.getName(), "INITPTRN");
    EXPECT_EQ(sequence.getSequenceSpecifiedLength(), 4);
    EXPECT_EQ(sequence.getSequenceLength(), 4);
    EXPECT_EQ(sequence.getSampleNumber(), 0);
    EXPECT_EQ(sequence.getStreamLength(), 1344);
    EXPECT_EQ(saveToBytes(sequence), initialChunk());
}

TEST(SequenceData, FillAndPatternMemoryFollowTheSize)
{
    // The fill brings the image to the next multiple of 16 and is a full 16 bytes when it is
    // already on one; an empty image gets none. Pattern memory is counted in blocks of 2048 for
    // image and fill together: 2047 + 1 fits one block, 2048 + 16 needs two.
    const struct
    {
        int size;
        int streamLength;
        int blocks;
    } cases[] = {{1312, 32 + 1312 + 16, 2048},
                 {2047, 32 + 2047 + 1, 2048},
                 {2048, 32 + 2048 + 16, 4096},
                 {0, 32, 0},
                 {1, 32 + 16, 2048}};
    for (const auto& c : cases)
    {
        SequenceData sequence;
        ASSERT_TRUE(sequence.setDataSize(c.size));
        EXPECT_EQ(sequence.getStreamLength(), c.streamLength) << c.size;
        EXPECT_EQ(sequence.getBlockDataSize(), c.blocks) << c.size;
        const auto bytes = saveToBytes(sequence);
        ASSERT_EQ(static_cast<int>(bytes.size()), c.streamLength);
        EXPECT_EQ(getInt32(bytes, 24), c.size) << "element size is the image size";
        for (size_t i = 32 + static_cast<size_t>(c.size); i < bytes.size(); ++i)
            EXPECT_EQ(bytes[i], 0xFF);

        // The reloaded image must have its old size, so the fill may not become part of it.
        SequenceData loaded;
        EXPECT_EQ(loadFromBytes(loaded, bytes), "");
        EXPECT_EQ(imageOf(loaded), imageOf(sequence)) << c.size;
    }

    // Sixteen initial patterns take a 2048-byte block each, 0x8000 in all, whereas the data size
    // adds up the bare 1308 bytes.
    SequenceSet set;
    EXPECT_EQ(set.getStorageUsage(), 16 * 2048);
    EXPECT_EQ(set.getFreeStorageSize(), 0x60000 - 0x8000);
    EXPECT_EQ(set.getDataSize(), 16 * 1308);
}

TEST(SequenceData, FieldEditsOnlyTouchFullImages)
{
    SequenceData sequence;
    // Names are cut to eight characters and upper-cased.
    sequence.setName("abcdefghijkl");
    EXPECT_EQ(sequence.getName(), "ABCDEFGH");
    // A name with a character outside ASCII is turned down whole, and the earlier name stays.
    sequence.setName(juce::String::fromUTF8("caf\xc3\xa9"));
    EXPECT_EQ(sequence.getName(), "ABCDEFGH");
    sequence.setName("ab");
    EXPECT_EQ(imageOf(sequence)[490], ' ') << "blank-padded";
    // The accepted length ends at 99; 100 and -1 must leave the 4 in place.
    sequence.setSequenceSpecifiedLength(100);
    sequence.setSequenceSpecifiedLength(-1);
    EXPECT_EQ(sequence.getSequenceSpecifiedLength(), 4);
    sequence.setSequenceSpecifiedLength(99);
    EXPECT_EQ(sequence.getSequenceSpecifiedLength(), 99);
    sequence.setSampleNumber(35);
    EXPECT_EQ(sequence.getSampleNumber(), 35);
    // 0xFF in the sample number's byte reads as sample 0.
    static_cast<unsigned char*>(sequence.getData())[480] = 0xFF;
    EXPECT_EQ(sequence.getSampleNumber(), 0);
    static_cast<unsigned char*>(sequence.getData())[489] = 0xE9;
    EXPECT_EQ(sequence.getName(), "A?") << "a received name byte above 127 shows as '?'";
    // 0xFF as the first name byte stands for no name, and the default is shown.
    static_cast<unsigned char*>(sequence.getData())[488] = 0xFF;
    EXPECT_EQ(sequence.getName(), "INITPTRN");

    // At 100 bytes the image ends before the sample number and name, so setters must leave it
    // alone and getters fall back to defaults.
    SequenceData shortImage;
    ASSERT_TRUE(shortImage.setDataSize(100));
    const auto before = imageOf(shortImage);
    shortImage.setName("X");
    shortImage.setSampleNumber(3);
    shortImage.setSequenceSpecifiedLength(5);
    EXPECT_EQ(imageOf(shortImage), before);
    EXPECT_EQ(shortImage.getName(), "INITPTRN");
    EXPECT_EQ(shortImage.getSequenceLength(), 0);
    EXPECT_EQ(shortImage.getSequenceSpecifiedLength(), 0);

    // Sizes run from 0 to 65535, and a refused size leaves the old one.
    EXPECT_FALSE(shortImage.setDataSize(65536));
    EXPECT_FALSE(shortImage.setDataSize(-1));
    EXPECT_EQ(shortImage.getDataSize(), 100);
    EXPECT_TRUE(shortImage.setDataSize(65535));
}

TEST(SequenceData, DamagedChunksKeepTheOldImage)
{
    struct Case
    {
        const char* what;
        std::function<void(Bytes&)> damage;
        const char* key;
    };
    // Each entry breaks one thing in a good chunk. The element size 1313 is one more than the
    // 1312-byte payload, and 0x80000000 is negative as a signed 32-bit number. A header below 32
    // bytes, by its field or by the bytes there, gives the header key.
    const Case cases[] = {
        {"element size -1", [](Bytes& b) { putInt32(b, 24, 0xFFFFFFFFu); },
         "Error_FileFailedToReadSequenceData"},
        {"element size 65536", [](Bytes& b) { putInt32(b, 24, 65536); },
         "Error_FileFailedToReadSequenceData"},
        {"element size past the payload", [](Bytes& b) { putInt32(b, 24, 1313); },
         "Error_FileFailedToReadSequenceData"},
        {"payload past the bytes there", [](Bytes& b) { b.resize(1000); },
         "Error_FileFailedToReadSequenceData"},
        {"payload longer than the chunk", [](Bytes& b) { putInt32(b, 10, 5000); },
         "Error_FileFailedToReadSequenceData"},
        {"negative payload", [](Bytes& b) { putInt32(b, 10, 0x80000000u); },
         "Error_FileFailedToReadSequenceHeader"},
        {"header size 31", [](Bytes& b) { putInt16(b, 8, 31); }, "Error_FileFailedToReadSequenceHeader"},
        {"header cut short", [](Bytes& b) { b.resize(31); }, "Error_FileFailedToReadSequenceHeader"},
        {"another chunk", [](Bytes& b) { b[5] = 'm'; }, "Error_FileFileIsNotSequenceDataFile"},
    };
    for (const auto& c : cases)
    {
        auto bytes = initialChunk();
        c.damage(bytes);
        SequenceData kept;
        // The name differs from the initial one, so a load that resets the pattern before failing
        // would show.
        kept.setName("KEPT");
        EXPECT_EQ(loadFromBytes(kept, bytes), c.key) << c.what;
        EXPECT_EQ(kept.getName(), "KEPT") << c.what;
        EXPECT_EQ(kept.getDataSize(), 1308) << c.what;
    }

    // A payload of 0 is the empty image.
    auto empty = initialChunk();
    // Only the header remains. Its element size still says 1308, but a payload of 0 decides.
    empty.resize(32);
    putInt32(empty, 10, 0);
    SequenceData sequence;
    EXPECT_EQ(loadFromBytes(sequence, empty), "");
    EXPECT_EQ(sequence.getDataSize(), 0);
}

TEST(SequenceData, SaveFailuresGiveTheirKeys)
{
    SequenceData sequence;
    // The header needs 32 bytes, so 16 fails there and 100 fails within the image. Header and
    // image make 1340, so 1341 stops inside the fill, which counts as data; 1344 holds the whole
    // chunk.
    EXPECT_EQ(saveKeyWithBudget(sequence, 16), "Error_FileFailedToWriteSequenceHeader");
    EXPECT_EQ(saveKeyWithBudget(sequence, 100), "Error_FileFailedToWriteSequenceData");
    EXPECT_EQ(saveKeyWithBudget(sequence, 1341), "Error_FileFailedToWriteSequenceData");
    EXPECT_EQ(saveKeyWithBudget(sequence, 1344), "");
}
