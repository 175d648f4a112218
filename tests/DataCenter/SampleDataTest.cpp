/*
 * Checks how one sample, and a bank of 36, is held in memory, clamped and turned to and from its
 * binary chunk. Samples are filled through setSize, write pointers and setParameter, then saved to
 * bytes that are compared with fixed values or loaded into a second sample. A chunk runs header
 * (32 bytes), parameter image (64), sample header image (8), filler (8), PCM and padding, and the
 * offsets in the tests follow from that order. The size must be set before the start and end
 * points, whose upper limit depends on the frame count. A load or save reports failure as a key
 * string, empty on success.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SampleParameterIdConverter.h"
#include "common/DataCenter/SampleSet.h"
#include "tests/DataCenter/ChunkTestSupport.h"

using namespace chunktest;

namespace
{
// A sample with no PCM: 32 + 64 + 8 bytes, then 24 bytes of FF that are the 8 of filler and 16 of
// padding. The payload size at offset 10 counts what follows the chunk header, 0x60 = 96, so the
// whole is 128 bytes.
const Bytes kEmptySampleChunk = concat({
    fromHex(
        "34 38 30 37 53 6D 70 44 20 00 60 00 00 00 00 00 03 00 00 00 01 00 00 00 60 00 00 00 FF FF FF FF"),
    fromHex("49 4E 49 54 53 4D 50 4C 80 FF FF FF"),
    repeat(0x00, 8),
    fromHex("7F 14 FF 65 40 40 40 40 FF FF FF FF"),
    repeat(0x00, 32),
    fromHex("00 00 00 00 B0 04 01 FF"),
    repeat(0xFF, 24),
});

// Frame 0 gives -32768 and frame 999 gives 32167, so the values stay inside int16 and cross zero.
// The step of 65 changes the low byte on each frame, which makes swapped or shifted PCM bytes show
// up.
int knownValue(int frame)
{
    return frame * 65 - 32768;
}

/** Mono, 48000 Hz, 1000 frames of knownValue(). */
SampleData makeMonoSample()
{
    SampleData sample;
    sample.setSize(1, 1000, 48000.0);
    for (int frame = 0; frame < 1000; ++frame)
        sample.getWritePointer(0)[frame] = static_cast<float>(knownValue(frame)) / 32768.0f;
    // Writing through the pointer leaves the id as it was, which the assignment test below relies
    // on, so the direct writes are followed by this call.
    sample.modified();
    return sample;
}

/** Everything a sample holds, as bytes, for "unchanged" checks. */
Bytes snapshot(SampleData& sample)
{
    // The id is not part of the saved chunk, so its low byte is appended. Two ids that differ only
    // above that byte would look alike here, which is why the broken chunk test also compares the
    // full id.
    return concat({saveToBytes(sample), {static_cast<unsigned char>(sample.getId() & 0xFF)}});
}

// The text must decode to no more than the eight bytes of the image, since nothing bounds the
// copy. Bytes 0 to 3 are the PCM size, 4 and 5 the tempo, both little-endian, and byte 6 holds the
// format bits.
SampleData::PackedSampleHeader headerImage(const std::string& hex)
{
    SampleData::PackedSampleHeader header;
    const auto bytes = fromHex(hex);
    std::copy(bytes.begin(), bytes.end(), header.bytes.begin());
    return header;
}

const juce::StringArray kSampleKeys = {"Error_FileFailedToReadSampleHeader",
                                       "Error_FileFailedToReadSampleParameter",
                                       "Error_FileFailedToReadSampleData"};
} // namespace

TEST(SampleData, EmptySampleChunkMatchesTheHandWrittenImage)
{
    SampleData sample;
    EXPECT_EQ(sample.getStreamLength(), 128);
    EXPECT_EQ(saveToBytes(sample), kEmptySampleChunk);

    // The target starts as mono with 1000 frames, so anything the load failed to replace would
    // show in the second save or in the channel count.
    SampleData loaded = makeMonoSample();
    EXPECT_EQ(loadFromBytes(loaded, kEmptySampleChunk), "");
    EXPECT_EQ(saveToBytes(loaded), kEmptySampleChunk);
    EXPECT_EQ(loaded.getNumChannels(), 2);
}

TEST(SampleData, MonoSampleChunkHasItsHeaderImageBigEndianPcmAndPadding)
{
    auto sample = makeMonoSample();
    const auto header = sample.getPackedSampleHeader();
    // D0 07 is 0x07D0 = 2000, the PCM size in bytes for 1000 mono frames of two bytes.
    EXPECT_EQ(Bytes(header.bytes.begin(), header.bytes.end()), fromHex("D0 07 00 00 B0 04 00 FF"));
    EXPECT_EQ(sample.getStorageUsage(), 32768);
    // This size is 64 + 8 + 2000 and leaves out filler and padding. The chunk's payload adds 8 and
    // 16 to reach 2096, and its header another 32 to reach 2128.
    EXPECT_EQ(sample.getPackedAllDataSize(), 2072);

    const auto bytes = saveToBytes(sample);
    ASSERT_EQ(bytes.size(), 2128u);
    EXPECT_EQ(getInt32(bytes, 10), 2096);
    EXPECT_EQ(Bytes(bytes.begin() + 104, bytes.begin() + 112), repeat(0xFF, 8));
    for (int frame = 0; frame < 1000; ++frame)
    {
        // The cast gives the two's complement bits, so the shift below yields the plain high byte.
        // Frame 1 is -32703, or 0x8041, and must be stored as 80 then 41, although the sizes in
        // the headers are little-endian.
        const auto v = static_cast<juce::uint16>(knownValue(frame));
        ASSERT_EQ(bytes[112 + 2 * static_cast<size_t>(frame)], v >> 8) << frame;
        ASSERT_EQ(bytes[113 + 2 * static_cast<size_t>(frame)], v & 0xFF) << frame;
    }
    EXPECT_EQ(Bytes(bytes.end() - 16, bytes.end()), repeat(0xFF, 16));

    sample.setNotConverted(false);
    EXPECT_EQ(sample.getPackedSampleHeader().bytes[6], 0x20);
}

// Byte 6 combines 0x01 for stereo, a rate code in 0x0C and 0x20 when notConverted is false. The
// rate code is 0 for 48000, 0x04 for 24000, 0x08 for 12000 and 0x0C for 6000, so stereo at 6000
// gives 0x0D, or 0x2D with the flag. 44100 shares code 0 with 48000 and cannot be told apart from
// it in the image.
TEST(SampleData, HeaderImageCarriesRateChannelsAndFlag)
{
    struct Case
    {
        int channels;
        double rate;
        bool notConverted;
        unsigned char format;
    };
    const Case cases[] = {{2, 6000.0, true, 0x0D},  {2, 6000.0, false, 0x2D}, {1, 24000.0, true, 0x04},
                          {1, 12000.0, true, 0x08}, {2, 48000.0, true, 0x01}, {1, 44100.0, true, 0x00}};
    for (const auto& c : cases)
    {
        SampleData sample;
        sample.setSize(c.channels, 10, c.rate);
        sample.setNotConverted(c.notConverted);
        EXPECT_EQ(sample.getPackedSampleHeader().bytes[6], c.format) << c.rate;
    }

    SampleData decoded;
    // The size 0x28 is 40 bytes, which at four bytes per stereo frame makes 10 frames. The frame
    // count comes from the image alone, as no PCM is passed.
    decoded.setByPackedData(headerImage("28 00 00 00 10 27 2D FF"), nullptr, 0, true);
    EXPECT_EQ(decoded.getNumChannels(), 2);
    EXPECT_EQ(decoded.getSampleRate(), 6000.0);
    EXPECT_FALSE(decoded.isNotConverted());
    EXPECT_EQ(decoded.getNumSamples(), 10);
    EXPECT_EQ(decoded.getParameter(SampleData::kOriginalTempo), 3000); // 10000 clamped
}

TEST(SampleData, ParametersAreClampedToTheirRanges)
{
    auto sample = makeMonoSample();
    struct Case
    {
        int id;
        int value;
        int stored;
    };
    // With 1000 frames the start point stops at 998, two below the frame count. The end point
    // still goes down to 0 while the start point stands at 998, so the two are not held in order.
    // The rows run on one sample, and the mode left at 2 by kPitchTimeMode is used further down.
    const Case cases[] = {
        {SampleData::kPan, 200, 127},         {SampleData::kLevel, -1, 0},
        {SampleData::kVeloInt, -100, -63},    {SampleData::kSemitone, 30, 24},
        {SampleData::kTune, 128, 127},        {SampleData::kDecay, 64, 64},
        {SampleData::kRelease, 999, 127},     {SampleData::kOriginalTempo, 100, 200},
        {SampleData::kStartPoint, 5000, 998}, {SampleData::kEndPoint, -4, 0},
        {SampleData::kPitchTimeMode, 3, 2},   {SampleData::kLoop, 5, 1},
        {SampleData::kReverse, -1, 0},        {SampleData::kFxSw, 1, 1},
    };
    for (const auto& c : cases)
    {
        sample.setParameter(c.id, c.value);
        EXPECT_EQ(sample.getParameter(c.id), c.stored) << c.id;
    }
    // An id outside the table is ignored on writing and reads as 0, so a caller gets no error from
    // it.
    sample.setParameter(14, 5);
    EXPECT_EQ(sample.getParameter(14), 0);
    EXPECT_EQ(sample.getParameter(-1), 0);

    // With no frames, two below the count would be -2; the limit stays at 0 instead of going
    // negative.
    SampleData empty;
    empty.setParameter(SampleData::kStartPoint, 5000);
    EXPECT_EQ(empty.getParameter(SampleData::kStartPoint), 0);

    EXPECT_FALSE(sample.isParameterEnabled(SampleData::kSemitone)); // mode 2 set above
    EXPECT_FALSE(sample.isParameterEnabled(SampleData::kTune));
    EXPECT_TRUE(sample.isParameterEnabled(SampleData::kPan));
    sample.setParameter(SampleData::kPitchTimeMode, 1);
    EXPECT_TRUE(sample.isParameterEnabled(SampleData::kTune));
}

// Sample names are put in upper case and cut to eight characters, and a name with a non-ASCII
// character is refused whole, leaving the old one. Original file names follow another rule: up to
// 15 characters are kept, and a longer name becomes its first 13 plus two dots.
TEST(SampleData, NamesFollowTheInstrumentsRules)
{
    SampleData sample;
    sample.setSampleName("kick-01x");
    EXPECT_EQ(sample.getSampleName(), "KICK-01X");
    sample.setSampleName(juce::String::fromUTF8("caf\xc3\xa9"));
    EXPECT_EQ(sample.getSampleName(), "KICK-01X");
    sample.setSampleName("snare drum long");
    EXPECT_EQ(sample.getSampleName(), "SNARE DR");

    sample.setOriginalFileName("0123456789ABCDEF");
    EXPECT_EQ(sample.getOriginalFileName(), "0123456789ABC..");
    sample.setOriginalFileName("0123456789ABCDE");
    EXPECT_EQ(sample.getOriginalFileName(), "0123456789ABCDE");

    // 15 characters of 3 bytes each: cut two at a time until the name and its
    // terminator fit 32 bytes, which leaves 9.
    const auto wide = juce::String::repeatedString(juce::String::fromUTF8("\xe3\x81\x82"), 15);
    // Fifteen characters pass the length rule, so only the byte limit cuts here. With the
    // terminator the sizes go 46, 40, 34 and then 28, the first that fits.
    sample.setOriginalFileName(wide);
    const auto image = sample.getPackedSampleParameter();
    EXPECT_EQ(juce::String::fromUTF8(reinterpret_cast<const char*>(image.bytes.data() + 32)),
              juce::String::repeatedString(juce::String::fromUTF8("\xe3\x81\x82"), 9));
    // Nine characters of three bytes fill 27 bytes, so the terminator falls at offset 27 of the
    // name field, which starts at 32.
    EXPECT_EQ(image.bytes[32 + 27], 0);
}

TEST(SampleData, ParameterImageDecodesByteByByte)
{
    SampleData source;
    source.setSize(2, 500, 48000.0);
    source.setSampleName("BASS");
    source.setOriginalFileName("bass.wav");
    source.setParameter(SampleData::kLoop, 0);
    source.setParameter(SampleData::kPitchTimeMode, 1);
    source.setParameter(SampleData::kReverse, 1);
    source.setParameter(SampleData::kFxSw, 1);
    source.setParameter(SampleData::kStartPoint, 100);
    source.setParameter(SampleData::kEndPoint, 400);
    source.setParameter(SampleData::kVeloInt, -20);
    source.setParameter(SampleData::kSemitone, -3);
    const auto image = source.getPackedSampleParameter();
    // The four switches share one byte. With kLoop at 0 and the other three at 1 it is 0x38, where
    // the untouched sample's image has 0x80.
    EXPECT_EQ(image.bytes[8], 0x38);
    // The signed value is stored with 0x40 added, so -20 becomes 44 and 0 becomes 0x40.
    EXPECT_EQ(image.bytes[27], 0x40 - 20);

    SampleData target;
    // The parameter image carries no frame count, so the target needs the same length first;
    // otherwise the end point 400 would be clamped to the target's own limit.
    target.setSize(2, 500, 48000.0);
    target.setByPackedData(image);
    for (int id = 0; id < SampleData::kNumParameters; ++id)
    {
        // The tempo travels in the sample header image, so a parameter image alone cannot restore
        // it.
        if (id != SampleData::kOriginalTempo)
        {
            EXPECT_EQ(target.getParameter(id), source.getParameter(id)) << id;
        }
    }
    EXPECT_EQ(target.getSampleName(), "BASS");
    EXPECT_EQ(target.getOriginalFileName(), "bass.wav");

    struct Case
    {
        const char* what;
        int offset;
        std::vector<unsigned char> bytes;
        int veloInt;
        const char* originalName;
    };
    // Each row overwrites bytes of a good image from one offset and names what must come out. In
    // 61 C3 28 the C3 needs a continuation byte after it and 28 is none, so the whole name reads
    // as empty, valid first letter included. With 32 letters and no zero byte, reading has to stop
    // at the end of the field.
    const Case cases[] = {
        {"VeloInt byte FF", 27, {0xFF}, 0, "bass.wav"},
        {"name byte FF", 32, {0xFF}, -20, ""},
        {"invalid UTF-8", 32, {0x61, 0xC3, 0x28}, -20, ""},
        {"no terminator", 32, std::vector<unsigned char>(32, 'a'), -20, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
    };
    for (const auto& c : cases)
    {
        auto patched = image;
        std::copy(c.bytes.begin(), c.bytes.end(), patched.bytes.begin() + c.offset);
        SampleData decoded;
        decoded.setByPackedData(patched);
        EXPECT_EQ(decoded.getParameter(SampleData::kVeloInt), c.veloInt) << c.what;
        EXPECT_EQ(decoded.getOriginalFileName(), c.originalName) << c.what;
    }

    // A name with a byte above 127 is refused; the old name stays.
    auto accented = image;
    accented.bytes[1] = 0xE9;
    SampleData named;
    named.setSampleName("OLD");
    named.setByPackedData(accented);
    EXPECT_EQ(named.getSampleName(), "OLD");
}

TEST(SampleData, OlderFormatVersionsAreConverted)
{
    SampleData source;
    source.setParameter(SampleData::kLevel, 100);
    source.setParameter(SampleData::kSemitone, 5);
    source.setParameter(SampleData::kTune, 70);
    source.setParameter(SampleData::kVeloInt, 10);
    const auto bytes = saveToBytes(source);

    struct Case
    {
        int version;
        int level;
        int semitone;
        int tune;
        int veloInt;
    };
    // Each version adds one more kept value, so the conversions stack up for older data. Below 3
    // the velocity value becomes 0, below 2 the level is mapped (100 to 90), and below 1 semitone
    // and tune are also reset, to 0 and 64. The version is the 16-bit value at chunk offset 16.
    const Case cases[] = {{0, 90, 0, 64, 0}, {1, 90, 5, 70, 0}, {2, 100, 5, 70, 0}, {3, 100, 5, 70, 10}};
    for (const auto& c : cases)
    {
        auto patched = bytes;
        putInt16(patched, 16, c.version);
        SampleData loaded;
        ASSERT_EQ(loadFromBytes(loaded, patched), "") << c.version;
        EXPECT_EQ(loaded.getParameter(SampleData::kLevel), c.level) << c.version;
        EXPECT_EQ(loaded.getParameter(SampleData::kSemitone), c.semitone) << c.version;
        EXPECT_EQ(loaded.getParameter(SampleData::kTune), c.tune) << c.version;
        EXPECT_EQ(loaded.getParameter(SampleData::kVeloInt), c.veloInt) << c.version;
    }

    // Pairs of the old level and the converted one. The mapping is not a straight line: 3 goes up
    // to 9 and 64 to 75, while 127 comes down to 101. Both ends are covered.
    const int levels[][2] = {{0, 0}, {3, 9}, {64, 75}, {126, 98}, {127, 101}};
    for (const auto& level : levels)
    {
        SampleData::PackedSampleParameter image = SampleData().getPackedSampleParameter();
        image.bytes[23] = static_cast<unsigned char>(level[0]);
        SampleData::convertParameters(image, 1);
        EXPECT_EQ(image.bytes[23], level[1]) << level[0];
    }
}

// Dividing by 32768 only moves the exponent, and a float's 24-bit mantissa holds each 16-bit value
// exactly. The trip can therefore be compared byte for byte, with no tolerance.
TEST(SampleData, EveryInt16SurvivesImageToFloatToImage)
{
    Bytes pcm;
    for (int v = -32768; v <= 32767; ++v)
    {
        pcm.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
        pcm.push_back(static_cast<unsigned char>(v & 0xFF));
    }
    SampleData sample;
    // The zeroed image stands for mono, so the 131072 bytes of PCM give 65536 frames, one for each
    // value. Only the size has to be filled in.
    SampleData::PackedSampleHeader header{};
    chunktest::Bytes headerBytes(8, 0);
    putInt32(headerBytes, 0, static_cast<juce::uint32>(pcm.size()));
    std::copy(headerBytes.begin(), headerBytes.end(), header.bytes.begin());
    sample.setByPackedData(header, pcm.data(), pcm.size(), true);
    ASSERT_EQ(sample.getNumSamples(), 65536);
    EXPECT_EQ(sample.getReadPointer(0)[0], -1.0f);

    Bytes back(pcm.size());
    EXPECT_EQ(sample.getPackedSampleData(back.data(), static_cast<int>(back.size())),
              static_cast<int>(pcm.size()));
    EXPECT_EQ(back, pcm);
}

TEST(SampleData, FloatsTruncateTowardZeroAndClampIntoInt16)
{
    struct Case
    {
        float value;
        int pcm;
    };
    // The value is scaled by 32768 and cut toward zero, so -1.5 steps give -1 where rounding down
    // would give -2. Full scale 1.0 would be 32768, one past the range, and is held at 32767. NaN
    // needs its own rule, as C++ leaves its conversion to an integer undefined; it becomes 0.
    const Case cases[] = {{1.5f / 32768.0f, 1},
                          {-1.5f / 32768.0f, -1},
                          {1.0f, 32767},
                          {-1.0f, -32768},
                          {2.0f, 32767},
                          {-3.0f, -32768},
                          {std::numeric_limits<float>::quiet_NaN(), 0},
                          {std::numeric_limits<float>::infinity(), 32767}};
    for (const auto& c : cases)
    {
        SampleData sample;
        sample.setSize(1, 1, 48000.0);
        sample.getWritePointer(0)[0] = c.value;
        unsigned char out[2] = {};
        ASSERT_EQ(sample.getPackedSampleData(out, 2), 2);
        EXPECT_EQ(static_cast<juce::int16>((out[0] << 8) | out[1]), c.pcm) << c.value;
    }
}

TEST(SampleData, PartialPcmBuffersGetWholeFramesAndTheBytesWritten)
{
    SampleData sample;
    sample.setSize(2, 10, 48000.0);
    unsigned char out[40];
    // A stereo frame takes four bytes. Seven bytes of room hold one whole frame, and three hold
    // none.
    EXPECT_EQ(sample.getPackedSampleData(out, 7), 4);
    EXPECT_EQ(sample.getPackedSampleData(out, 3), 0);
    // The buffer really has 40 bytes. The claimed 100 is harmless only because writing stops at
    // the end of the sample, 10 frames of four bytes.
    EXPECT_EQ(sample.getPackedSampleData(out, 100), 40);
    SampleData empty;
    EXPECT_EQ(empty.getPackedSampleData(out, 40), 0);
}

TEST(SampleData, StorageUsageCountsWhole32KiBBlocks)
{
    // Sizes are rounded up to a multiple of 32768, and 0 stays 0. One byte over a block costs a
    // whole further block, while 0xEA0000, being exactly 468 blocks, stays as it is.
    const int cases[][2] = {{0, 0}, {1, 32768}, {32768, 32768}, {32769, 65536}, {0xEA0000, 0xEA0000}};
    for (const auto& c : cases)
        EXPECT_EQ(SampleData::getStorageUsageForSize(c[0]), c[1]) << c[0];

    SampleData sample;
    sample.setSize(1, 16385, 48000.0); // 32770 bytes
    EXPECT_EQ(sample.getStorageUsage(), 65536);
}

TEST(SampleData, PcmTakenShortLeavesTheRestZeroAndReappliesClamps)
{
    SampleData sample = makeMonoSample();
    sample.setParameter(SampleData::kStartPoint, 900);
    sample.setParameter(SampleData::kEndPoint, 950);
    const Bytes pcm = {0x40, 0x00, 0x40, 0x00, 0x40}; // two frames and a half
    // The image announces 20 bytes, so 10 mono frames, but only five bytes come with it. Two
    // frames are filled, the odd fifth byte is dropped, and frames 2 to 9 must be zero rather than
    // what the old 1000-frame audio had there.
    sample.setByPackedData(headerImage("14 00 00 00 B0 04 00 FF"), pcm.data(), pcm.size(), true);
    ASSERT_EQ(sample.getNumSamples(), 10);
    EXPECT_EQ(sample.getReadPointer(0)[1], 0.5f);
    for (int frame = 2; frame < 10; ++frame)
        EXPECT_EQ(sample.getReadPointer(0)[frame], 0.0f) << frame;
    // The points 900 and 950 were valid for the old length. With 10 frames the limit is 8, so
    // replacing the audio has to clamp them again.
    EXPECT_EQ(sample.getParameter(SampleData::kStartPoint), 8);
    EXPECT_EQ(sample.getParameter(SampleData::kEndPoint), 8);
}

TEST(SampleData, RoundTripsAtEveryRateMonoAndStereo)
{
    const double rates[] = {48000.0, 24000.0, 12000.0, 6000.0};
    const int frameCounts[] = {8, 13, 1000, 1};
    for (const double rate : rates)
    {
        for (int channels = 1; channels <= 2; ++channels)
        {
            for (const int frames : frameCounts)
            {
                SampleData sample;
                sample.setSize(channels, frames, rate);
                for (int channel = 0; channel < channels; ++channel)
                {
                    // The products spread the values over the whole int16 range and shift channel
                    // 1 against channel 0, so swapped channels are noticed. Each value is a whole
                    // number over 32768, which lets the loaded floats be compared for equality.
                    for (int frame = 0; frame < frames; ++frame)
                        sample.getWritePointer(channel)[frame] =
                            static_cast<float>((frame * 7919 + channel * 104729) % 65536 - 32768) / 32768.0f;
                }
                sample.modified();
                sample.setSampleName("RT");
                sample.setOriginalFileName("round trip.wav");
                // For a single frame this asks for -1, which is clamped to 0. The loaded value is
                // therefore compared with what the sample holds, not with the number passed here.
                sample.setParameter(SampleData::kEndPoint, frames - 2);
                sample.setParameter(SampleData::kVeloInt, -7);

                const auto what = juce::String(rate) + " Hz, " + juce::String(channels) + " ch, " +
                                  juce::String(frames) + " frames";
                const auto saved = saveToBytes(sample);
                ASSERT_EQ(static_cast<int>(saved.size()), sample.getStreamLength()) << what;
                SampleData loaded;
                ASSERT_EQ(loadFromBytes(loaded, saved), "") << what;
                EXPECT_EQ(saveToBytes(loaded), saved) << what;
                EXPECT_EQ(loaded.getSampleRate(), rate) << what;
                ASSERT_EQ(loaded.getNumChannels(), channels) << what;
                ASSERT_EQ(loaded.getNumSamples(), frames) << what;
                for (int channel = 0; channel < channels; ++channel)
                    for (int frame = 0; frame < frames; ++frame)
                        ASSERT_EQ(loaded.getReadPointer(channel)[frame],
                                  sample.getReadPointer(channel)[frame])
                            << what << " frame " << frame;
                EXPECT_EQ(loaded.getParameter(SampleData::kEndPoint),
                          sample.getParameter(SampleData::kEndPoint));
                EXPECT_EQ(loaded.getOriginalFileName(), "round trip.wav");
            }
        }
    }
}

TEST(SampleData, BrokenChunksFailWithTheirKeyAndLeaveTheSampleAsItWas)
{
    auto source = makeMonoSample();
    const auto good = saveToBytes(source);
    const auto cut = [&good](size_t length)
    { return Bytes(good.begin(), good.begin() + static_cast<long>(length)); };
    // Patches one field of the good chunk, 32 bits when wide is set and 16 otherwise. The offsets
    // used are 8 for the header size, 10 for the payload size and 96 for the PCM size.
    const auto with = [&good](size_t offset, juce::uint32 value, bool wide)
    {
        auto bytes = good;
        if (wide)
            putInt32(bytes, offset, value);
        else
            putInt16(bytes, offset, static_cast<int>(value));
        return bytes;
    };
    auto otherId = good;
    otherId[7] = 'S';

    struct Case
    {
        const char* what;
        Bytes bytes;
        const char* key;
    };
    // The key tells which stage stopped the load. Both the parameter image and the sample header
    // image after it report the parameter key, and everything from byte 104 on reports the data
    // key. A PCM size of payload - 79 is 2017, one more than fits beside the 64 + 8 + 8 bytes
    // before the audio.
    const Case cases[] = {
        {"cut in the chunk header", cut(20), "Error_FileFailedToReadSampleHeader"},
        {"cut in the parameter image", cut(50), "Error_FileFailedToReadSampleParameter"},
        {"cut in the header image", cut(100), "Error_FileFailedToReadSampleParameter"},
        {"cut in the filler", cut(108), "Error_FileFailedToReadSampleData"},
        {"cut in the PCM", cut(1000), "Error_FileFailedToReadSampleData"},
        {"cut in the padding", cut(2127), "Error_FileFailedToReadSampleData"},
        {"other id", otherId, "Error_FileFailedToReadSampleHeader"},
        {"header size 31", with(8, 31, false), "Error_FileFailedToReadSampleHeader"},
        {"negative payload", with(10, 0xFFFFFF00, true), "Error_FileFailedToReadSampleHeader"},
        {"payload shorter than the images", with(10, 60, true), "Error_FileFailedToReadSampleParameter"},
        {"PCM size 0xFFFFFFFF", with(96, 0xFFFFFFFF, true), "Error_FileFailedToReadSampleData"},
        {"PCM size payload - 79", with(96, 2096 - 79, true), "Error_FileFailedToReadSampleData"},
        {"payload past the bytes", with(10, 0x7FFFFFF0, true), "Error_FileFailedToReadSampleData"},
    };
    for (const auto& c : cases)
    {
        SampleData target;
        // Channels, length, rate and name all differ from the chunk's, so a load that stored some
        // of its fields before failing would change the snapshot.
        target.setSize(2, 33, 12000.0);
        target.setSampleName("KEEP");
        const auto before = snapshot(target);
        const int idBefore = target.getId();
        EXPECT_EQ(loadFromBytes(target, c.bytes), c.key) << c.what;
        EXPECT_EQ(target.getId(), idBefore) << c.what;
        EXPECT_EQ(snapshot(target), before) << c.what;
    }

    // The largest PCM size the payload allows still loads, padding as audio.
    SampleData widest;
    // 2096 - 80 is 2016 bytes, or 1008 mono frames: the 1000 real ones and 8 more read from the 16
    // bytes of padding.
    EXPECT_EQ(loadFromBytes(widest, with(96, 2096 - 80, true)), "");
    EXPECT_EQ(widest.getNumSamples(), 1008);
}

TEST(SampleData, RefusedWritesGiveTheirKeys)
{
    auto sample = makeMonoSample();
    const struct
    {
        size_t budget;
        const char* key;
    } cases[] = {
        {0, "Error_FileFailedToWriteSampleHeader"},          {32, "Error_FileFailedToWriteSampleParameter"},
        {32 + 64, "Error_FileFailedToWriteSampleParameter"}, {32 + 72, "Error_FileFailedToWriteSampleData"},
        {2127, "Error_FileFailedToWriteSampleData"},         {2128, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(saveKeyWithBudget(sample, c.budget), c.key) << c.budget;
}

TEST(SampleData, DamagedGoldensLoadOrFailWithAKey)
{
    auto mono = makeMonoSample();
    const Bytes goldens[] = {kEmptySampleChunk, saveToBytes(mono)};
    const unsigned char values[] = {0x00, 0x7F, 0x80, 0xFF};
    for (const auto& golden : goldens)
    {
        // Lengths stop one short of the full chunk, so each of these loads must fail and an empty
        // key is not accepted.
        for (size_t length = 0; length < golden.size(); ++length)
        {
            SampleData target;
            const auto key =
                loadFromBytes(target, Bytes(golden.begin(), golden.begin() + static_cast<long>(length)));
            ASSERT_TRUE(kSampleKeys.contains(key)) << "length " << length << ": " << key;
        }
        for (size_t offset = 0; offset < golden.size(); ++offset)
        {
            for (const auto value : values)
            {
                auto damaged = golden;
                damaged[offset] = value;
                SampleData target;
                try
                {
                    const auto key = loadFromBytes(target, damaged);
                    // An empty key is fine here. The new value may equal the old one, and a
                    // changed PCM byte still makes a valid chunk.
                    ASSERT_TRUE(key.isEmpty() || kSampleKeys.contains(key)) << offset << ": " << key;
                }
                catch (...)
                {
                    FAIL() << "offset " << offset << " value " << int(value) << " threw something else";
                }
            }
        }
    }
}

TEST(SampleData, AssignmentCopiesAudioOnlyWhenTheIdsDiffer)
{
    auto source = makeMonoSample();
    source.setSampleName("SRC");
    SampleData target;
    target = source;
    EXPECT_EQ(target.getId(), source.getId());
    EXPECT_EQ(target.getNumSamples(), 1000);
    EXPECT_EQ(target.getSampleName(), "SRC");

    // Same id: the audio is taken as equal and not copied; the rest is.
    target.getWritePointer(0)[0] = 0.5f;
    source.setParameter(SampleData::kPan, 3);
    target = source;
    EXPECT_EQ(target.getReadPointer(0)[0], 0.5f);
    EXPECT_EQ(target.getParameter(SampleData::kPan), 3);

    // Two fresh samples never share an id, so their audio is copied.
    SampleData a;
    SampleData b;
    // The bytes contain zeros, so the length is passed and not taken from the string. 0x4000
    // decodes to 0.5 and 0x2000 to 0.25, with the order reversed in b. If the ids were equal, b
    // would keep its 0.25 after the assignment.
    a.setByPackedData(headerImage("04 00 00 00 B0 04 00 FF"), "\x40\x00\x20\x00", 4, true);
    b.setByPackedData(headerImage("04 00 00 00 B0 04 00 FF"), "\x20\x00\x40\x00", 4, true);
    EXPECT_NE(a.getId(), b.getId());
    b = a;
    EXPECT_EQ(b.getReadPointer(0)[0], 0.5f);

    const SampleData copy(a);
    EXPECT_EQ(copy.getId(), a.getId());
    EXPECT_EQ(copy.getReadPointer(0)[1], 0.25f);

    const int before = a.getId();
    // Taking only parameters leaves the audio alone and so keeps the id, while clear() replaces
    // the audio and must give a new one.
    a.setByPackedData(a.getPackedSampleParameter());
    EXPECT_EQ(a.getId(), before);
    a.clear();
    EXPECT_NE(a.getId(), before);
    EXPECT_EQ(a.getSampleName(), "INITSMPL");
    EXPECT_EQ(a.getNumChannels(), 2);
}

TEST(SampleSet, AccountsTheBanksSampleMemory)
{
    SampleSet set;
    EXPECT_EQ(set.getSampleData(36), nullptr);
    EXPECT_EQ(set.getSampleData(-1), nullptr);
    EXPECT_EQ(set.getStorageUsage(), 0);
    EXPECT_EQ(set.getFreeStorageSize(), 0xEA0000);
    // Without audio each of the 36 samples still counts its two images, 64 + 8 = 72 bytes.
    EXPECT_EQ(set.getPackedDataSize(), 36 * 72);

    set.getSampleData(0)->setSize(1, 16385, 48000.0);
    EXPECT_EQ(set.getStorageUsage(), 65536);
    for (int i = 0; i < 36; ++i)
        set.getSampleData(i)->setSize(2, 0x68000 / 4 + 1, 48000.0);
    EXPECT_LT(set.getFreeStorageSize(), 0);

    SampleSet copy(set);
    EXPECT_EQ(copy.getSampleData(35)->getId(), set.getSampleData(35)->getId());
    EXPECT_EQ(copy.getStorageUsage(), set.getStorageUsage());
}

TEST(SampleParameterIdConverter, GivesTheParameterChangeAddress)
{
    struct Case
    {
        int sample;
        int parameter;
        bool sent;
        int group;
        int subId;
    };
    // The group is 16 plus the sample index, so sample 35 gives 51. Tempo, start and end point
    // have no address and return false, in which case the two outputs are not looked at. Parameter
    // ids out of range are moved to the nearest end: -4 answers like kPan and 40 like kFxSw.
    const Case cases[] = {{5, SampleData::kPan, true, 21, 25},
                          {0, SampleData::kLevel, true, 16, 24},
                          {35, SampleData::kVeloInt, true, 51, 29},
                          {1, SampleData::kSemitone, true, 17, 27},
                          {1, SampleData::kTune, true, 17, 28},
                          {1, SampleData::kDecay, true, 17, 21},
                          {1, SampleData::kRelease, true, 17, 22},
                          {1, SampleData::kOriginalTempo, false, 0, 0},
                          {1, SampleData::kStartPoint, false, 0, 0},
                          {1, SampleData::kEndPoint, false, 0, 0},
                          {1, SampleData::kPitchTimeMode, true, 17, 17},
                          {1, SampleData::kLoop, true, 17, 16},
                          {1, SampleData::kReverse, true, 17, 18},
                          {1, SampleData::kFxSw, true, 17, 26},
                          {2, -4, true, 18, 25},
                          {2, 40, true, 18, 26}};
    for (const auto& c : cases)
    {
        int group = 0;
        int subId = 0;
        EXPECT_EQ(SampleParameterIdConverter::getParameterChangeId(group, subId, c.sample, c.parameter),
                  c.sent)
            << c.parameter;
        if (c.sent)
        {
            EXPECT_EQ(group, c.group) << c.parameter;
            EXPECT_EQ(subId, c.subId) << c.parameter;
        }
    }
    int group = 0;
    int subId = 0;
    // The last argument is the character position in the eight-character name. It is clamped to 0
    // to 7, so 9 gives 7 and -2 gives 0.
    EXPECT_TRUE(SampleParameterIdConverter::getNameParameterChangeId(group, subId, 3, 9));
    EXPECT_EQ(group, 19);
    EXPECT_EQ(subId, 7);
    EXPECT_TRUE(SampleParameterIdConverter::getNameParameterChangeId(group, subId, 3, -2));
    EXPECT_EQ(subId, 0);
}
