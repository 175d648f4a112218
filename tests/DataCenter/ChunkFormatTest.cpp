/*
 * Checks the chunk format on the byte level: a 32-byte header with id, sizes, version and counts,
 * followed by the payload, which in a set is a run of child chunks. The helpers build sets from
 * real child chunks, and the tests then falsify single header fields or the order of children and
 * load the result into a TestSet. Loading reports failure by an exception's message key, which
 * loadFromBytes turns into a string, empty on success. Saving is checked the same way with streams
 * that refuse bytes after a given budget.
 */
#include <gtest/gtest.h>

#include "common/DataCenter/ChunkReader.h"
#include "common/DataCenter/ChunkWriter.h"
#include "common/DataCenter/DataSet.h"
#include "common/DataCenter/GlobalData.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SampleSet.h"
#include "tests/DataCenter/ChunkTestSupport.h"

using namespace chunktest;

namespace
{
/** A set of two leaf kinds: the global settings and two samples. */
class TestSet : public DataSet
{
public:
    // The order matters to the accessors below: child 0 is the global settings, children 1 and 2
    // the samples. Once child 0 is removed the samples move down and global() would dereference a
    // null cast.
    TestSet()
    {
        addChildData(std::make_unique<GlobalData>());
        addChildData(std::make_unique<SampleData>());
        addChildData(std::make_unique<SampleData>());
    }
    juce::String getStreamId() override { return "4807TstS"; }

    GlobalData& global() { return *dynamic_cast<GlobalData*>(getChildData(0)); }
    SampleData& sample(int i) { return *dynamic_cast<SampleData*>(getChildData(1 + i)); }
};

Bytes sampleChunk(const juce::String& name)
{
    // A sample without PCM saves to 128 bytes, header included, which the size calculations in the
    // tests build on.
    SampleData sample;
    sample.setSampleName(name);
    return saveToBytes(sample);
}

Bytes globalChunk(int metronome)
{
    // The default metronome value is 2, so tests pass another one, such as 4, to see whether this
    // chunk was loaded. The chunk is 48 bytes long: a 32-byte header and 16 bytes of payload.
    GlobalData global;
    global.setParameter(GlobalData::kMetronome, metronome);
    return saveToBytes(global);
}

// Writes the fields by offset: id at 0, header size at 8, payload length at 10, version at 16,
// child count at 20 and the closing FF bytes at 28. The element size at 24 stays 0. The id must
// have at least 8 characters, because memcpy takes 8 without looking.
Bytes setHeader(int payload, int count, const char* id = "4807TstS")
{
    Bytes header(32, 0);
    std::memcpy(header.data(), id, 8);
    putInt16(header, 8, 32);
    putInt32(header, 10, static_cast<juce::uint32>(payload));
    putInt16(header, 16, 3);
    putInt32(header, 20, static_cast<juce::uint32>(count));
    putInt32(header, 28, 0xFFFFFFFF);
    return header;
}

/** A set chunk holding the given child chunks, with the given count. */
Bytes setChunk(std::initializer_list<Bytes> children, int count)
{
    // The payload length is measured from the children, so it is right even when a test passes a
    // count that is not.
    const auto payload = concat(children);
    return concat({setHeader(static_cast<int>(payload.size()), count), payload});
}

// Placed after a set in the stream, these bytes show whether loading stops exactly at the set's
// end.
const Bytes kTrailer = {0xAB, 0xCD};
} // namespace

TEST(ChunkWriter, WritesTheHeaderLittleEndianEndingInFF)
{
    juce::MemoryOutputStream stream;
    ASSERT_TRUE(ChunkWriter("4807GlbD", 16, 0, 3, 0, 1, 16).write(&stream));
    const auto* data = static_cast<const unsigned char*>(stream.getData());
    const Bytes bytes(data, data + stream.getDataSize());
    EXPECT_EQ(bytes,
              concat({fromHex("34 38 30 37 47 6C 62 44 20 00 10 00 00 00 00 00 03 00 00 00 01 00 00 00 "
                              "10 00 00 00 FF FF FF FF")}));

    // One byte less than the header needs; the writer answers with false here, not with an
    // exception.
    FailingOutputStream refusing(31);
    EXPECT_FALSE(ChunkWriter("4807GlbD", 16, 0, 3, 0, 1, 16).write(&refusing));
}

TEST(ChunkReader, TakesOnlyCompleteWellFormedHeaders)
{
    const auto good = globalChunk(2);
    struct Case
    {
        const char* what;
        Bytes bytes;
        bool readable;
    };
    // Each damaged copy differs from the good chunk in one respect. As a signed number 0xFFFFFFF0
    // is -16, so the payload length becomes negative.
    auto shortHeader = Bytes(good.begin(), good.begin() + 31);
    auto wrongHeaderSize = good;
    putInt16(wrongHeaderSize, 8, 16);
    auto negativePayload = good;
    putInt32(negativePayload, 10, 0xFFFFFFF0);
    auto otherId = good;
    otherId[7] = 'X';
    const Case cases[] = {{"good", good, true},
                          {"31 bytes", shortHeader, false},
                          {"header size 16", wrongHeaderSize, false},
                          {"negative payload", negativePayload, false},
                          {"other id", otherId, false}};
    for (const auto& c : cases)
    {
        juce::MemoryInputStream stream(c.bytes.data(), c.bytes.size(), false);
        ChunkReader reader;
        EXPECT_EQ(reader.read(&stream, "4807GlbD"), c.readable) << c.what;
        if (c.readable)
        {
            // A successful read leaves the stream at the first payload byte. The 16 bytes that
            // remain are exactly the payload size, so the payload counts as complete.
            EXPECT_EQ(stream.getPosition(), 32);
            EXPECT_EQ(reader.getPayloadSize(), 16);
            EXPECT_EQ(reader.getVersion(), 3);
            EXPECT_EQ(reader.getElementCount(), 1);
            EXPECT_EQ(reader.getElementSize(), 16);
            EXPECT_TRUE(reader.isPayloadComplete(&stream));
        }
    }
}

TEST(ChunkReader, IsChunkOnlyPeeks)
{
    // From position 1 the bytes match the first seven characters of the id, but the eighth is
    // missing. From position 0 there are eight bytes, and the first is wrong. Both times the
    // position must come back unchanged.
    const auto bytes = fromHex("00 34 38 30 37 47 6C 62");
    juce::MemoryInputStream stream(bytes.data(), bytes.size(), false);
    stream.setPosition(1);
    EXPECT_FALSE(ChunkReader::isChunk(&stream, "4807GlbD")); // 7 bytes left
    EXPECT_EQ(stream.getPosition(), 1);
    stream.setPosition(0);
    EXPECT_FALSE(ChunkReader::isChunk(&stream, "4807GlbD"));
    EXPECT_EQ(stream.getPosition(), 0);
}

TEST(DataSet, LoadsChildrenInAnyOrderAndSkipsWhatItDoesNotKnow)
{
    // A well-formed chunk of 36 bytes with an id that no child of TestSet has.
    const auto unknown =
        concat({fromHex("34 38 30 37 58 78 78 58 20 00 04 00 00 00 00 00 03 00 00 00 01 00 00 00 "
                        "04 00 00 00 FF FF FF FF"),
                fromHex("01 02 03 04")});
    struct Case
    {
        const char* what;
        Bytes chunk;
        const char* sample0;
        const char* sample1;
        int metronome;
    };
    // Chunks go to the children by kind and, within a kind, in stream order. An unknown chunk ends
    // the loading of children: what follows it keeps its defaults, INITSMPL and 2. A count of 0 or
    // less loads nothing, and a count that is too high ends with the payload.
    const Case cases[] = {
        {"another order", setChunk({sampleChunk("A"), globalChunk(4), sampleChunk("B")}, 3), "A", "B", 4},
        {"unknown chunk in the middle",
         setChunk({sampleChunk("A"), unknown, globalChunk(4), sampleChunk("B")}, 4), "A", "INITSMPL", 2},
        {"count 0", setChunk({sampleChunk("A"), globalChunk(4)}, 0), "INITSMPL", "INITSMPL", 2},
        {"surplus chunks",
         setChunk({globalChunk(4), sampleChunk("A"), sampleChunk("B"), sampleChunk("C"), sampleChunk("D")},
                  5),
         "A", "B", 4},
        {"count 0x7FFFFFFF", setChunk({sampleChunk("A"), sampleChunk("B"), globalChunk(4)}, 0x7FFFFFFF), "A",
         "B", 4},
        {"negative count", setChunk({sampleChunk("A")}, -5), "INITSMPL", "INITSMPL", 2},
    };
    for (const auto& c : cases)
    {
        TestSet set;
        juce::int64 position = 0;
        EXPECT_EQ(loadFromBytes(set, concat({c.chunk, kTrailer}), &position), "") << c.what;
        // Wherever the loading of children stopped, the stream must stand at the end of the set,
        // so that a following chunk can be read.
        EXPECT_EQ(position, static_cast<juce::int64>(c.chunk.size())) << c.what;
        EXPECT_EQ(set.sample(0).getSampleName(), c.sample0) << c.what;
        EXPECT_EQ(set.sample(1).getSampleName(), c.sample1) << c.what;
        EXPECT_EQ(set.global().getParameter(GlobalData::kMetronome), c.metronome) << c.what;
    }
}

TEST(DataSet, RefusesBrokenSetsBeforeLoadingAnyChild)
{
    // The set has 32 + 128 + 48 + 128 = 336 bytes, so the truncated copy has 335 and lacks just
    // the last byte of the last child.
    const auto good = setChunk({sampleChunk("A"), globalChunk(4), sampleChunk("B")}, 3);
    const auto truncated = Bytes(good.begin(), good.end() - 1);
    auto wrongId = good;
    wrongId[4] = 'Q';
    auto headerSize = good;
    putInt16(headerSize, 8, 33);
    auto negativePayload = good;
    putInt32(negativePayload, 10, 0x80000000);
    struct Case
    {
        const char* what;
        Bytes bytes;
        const char* key;
    };
    // The key tells how far the check got. Without a matching id, as in an empty stream, the chunk
    // is unsupported; 20 bytes do hold the id, so there the header is at fault.
    const Case cases[] = {
        {"one byte short", truncated, "Error_FileFailedToReadDataSetHeader"},
        {"header only", Bytes(good.begin(), good.begin() + 32), "Error_FileFailedToReadDataSetHeader"},
        {"half a header", Bytes(good.begin(), good.begin() + 20), "Error_FileFailedToReadDataSetHeader"},
        {"other id", wrongId, "Error_FileUnsupportedChunk"},
        {"header size 33", headerSize, "Error_FileFailedToReadDataSetHeader"},
        {"negative payload", negativePayload, "Error_FileFailedToReadDataSetHeader"},
        {"empty", Bytes(), "Error_FileUnsupportedChunk"},
    };
    for (const auto& c : cases)
    {
        TestSet set;
        EXPECT_EQ(loadFromBytes(set, c.bytes), c.key) << c.what;
        // In the truncated set the first sample is complete, yet it must not be loaded: the set's
        // length is checked before its children.
        EXPECT_EQ(set.sample(0).getSampleName(), "INITSMPL") << c.what;
        EXPECT_EQ(set.global().getParameter(GlobalData::kMetronome), 2) << c.what;
    }
}

TEST(DataSet, AChildReadsNothingPastTheSetsEnd)
{
    // The set's payload ends inside the second sample's padding; the bytes
    // that follow in the stream belong to something else.
    const auto a = sampleChunk("A");
    const auto b = sampleChunk("B");
    // 128 + 128 - 1 = 255 bytes are announced, while 256 follow the header. The set itself is
    // therefore complete in the stream, and just the second sample runs over its end.
    const int payload = static_cast<int>(a.size() + b.size() - 1);
    const auto bytes = concat({setHeader(payload, 2), a, b});

    TestSet set;
    EXPECT_EQ(loadFromBytes(set, bytes), "Error_FileFailedToReadSampleData");
    // A failure inside a child does not roll back the children loaded before it.
    EXPECT_EQ(set.sample(0).getSampleName(), "A");
    EXPECT_EQ(set.sample(1).getSampleName(), "INITSMPL");
}

TEST(DataSet, SavesCountsLengthsAndCommonElementSize)
{
    SampleSet samples;
    const auto bytes = saveToBytes(samples);
    // 36 empty samples of 128 bytes make a payload of 4608, and the set's header adds 32.
    ASSERT_EQ(bytes.size(), 4640u);
    EXPECT_EQ(samples.getStreamLength(), 4640);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), fromHex("34 38 30 37 53 6D 70 53"));
    EXPECT_EQ(getInt32(bytes, 10), 4608);
    EXPECT_EQ(getInt32(bytes, 20), 36);
    EXPECT_EQ(getInt32(bytes, 24), 128);

    // PCM makes this one chunk longer than the others. The element size is written only when the
    // children share one length, and is 0 otherwise.
    samples.getSampleData(7)->setSize(1, 100, 48000.0);
    const auto changed = saveToBytes(samples);
    EXPECT_EQ(getInt32(changed, 24), 0);

    SampleSet loaded;
    EXPECT_EQ(loadFromBytes(loaded, changed), "");
    EXPECT_EQ(loaded.getSampleData(7)->getNumSamples(), 100);
    EXPECT_EQ(saveToBytes(loaded), changed);
}

TEST(DataSet, ReportsRefusedWritesByKey)
{
    TestSet set;
    // The budgets end where the next header begins: after nothing, after the set's header, and
    // after the global chunk of 48 bytes. The key names the part whose write was refused.
    EXPECT_EQ(saveKeyWithBudget(set, 0), "Error_FileFailedToWriteDataSetHeader");
    EXPECT_EQ(saveKeyWithBudget(set, 32), "Error_FileFailedToWriteGlobalHeader");
    EXPECT_EQ(saveKeyWithBudget(set, 32 + 48), "Error_FileFailedToWriteSampleHeader");
    EXPECT_EQ(saveKeyWithBudget(set, static_cast<size_t>(set.getStreamLength())), "");
}

TEST(DataSet, OwnsAndIndexesItsChildren)
{
    TestSet set;
    EXPECT_EQ(set.getNumChildren(), 3);
    // An index outside the children gives null when asked for and is ignored when removed.
    // Removing child 0 moves the samples down, and an empty set still saves its 32-byte header.
    EXPECT_EQ(set.getChildData(3), nullptr);
    EXPECT_EQ(set.getChildData(-1), nullptr);
    set.removeChildData(7);
    EXPECT_EQ(set.getNumChildren(), 3);
    set.removeChildData(0);
    EXPECT_EQ(set.getChildData(0)->getStreamId(), "4807SmpD");
    set.clearChildData();
    EXPECT_EQ(set.getNumChildren(), 0);
    EXPECT_EQ(set.getStreamLength(), 32);
    EXPECT_TRUE(set.isReady());
}
