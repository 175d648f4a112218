/*
 * Builds WAVE files in memory whose lengths and counts need not be true, and checks what
 * CTBXRiffChunkList makes of them. WaveBytes appends the header and then the chunks in the order
 * of the calls. The bytes go to the list directly, to check its walk and its flags, and through
 * framesThroughJuce, to check what JUCE's WAV reader gets from the stream the list creates.
 * Samples count up from 1000, so a first sample of 1000 shows that the sound starts at the right
 * byte.
 */
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <string>

#include "library/tbx/CTBXRiffChunkList.h"

namespace
{
/** A WAVE file put together chunk by chunk, with whatever lengths a test claims. */
struct WaveBytes
{
    juce::MemoryOutputStream out;

    // The size is written as given and never corrected to the real length. The cast keeps the
    // bits, so 0xFFFFFFFF comes out as four 0xFF bytes.
    explicit WaveBytes(juce::uint32 riffSize = 0, const char* riff = "RIFF")
    {
        out.write(riff, 4);
        out.writeInt(static_cast<int>(riffSize));
        out.write("WAVE", 4);
    }
    // Only the body's bytes are written, whatever length is claimed, so a large claim reaches past
    // what follows. An odd body gets its RIFF pad byte only when the claim is true: 3 bytes become
    // 3 plus a zero.
    WaveBytes& chunk(const char* id, juce::uint32 claimed, const juce::MemoryBlock& body)
    {
        out.write(id, 4);
        out.writeInt(static_cast<int>(claimed));
        out.write(body.getData(), body.getSize());
        if ((body.getSize() & 1) != 0 && claimed == body.getSize())
            out.writeByte(0);
        return *this;
    }
    WaveBytes& chunk(const char* id, const juce::MemoryBlock& body)
    {
        return chunk(id, static_cast<juce::uint32>(body.getSize()), body);
    }
    // Writes the 16-byte PCM format. At the defaults that gives 48000 * 2 * 1 = 96000 bytes per
    // second and 2 bytes per frame.
    WaveBytes& format(int channels = 1, int rate = 48000)
    {
        juce::MemoryOutputStream fmt;
        fmt.writeShort(1);
        fmt.writeShort(static_cast<short>(channels));
        fmt.writeInt(rate);
        fmt.writeInt(rate * 2 * channels);
        fmt.writeShort(static_cast<short>(2 * channels));
        fmt.writeShort(16);
        return chunk("fmt ", fmt.getMemoryBlock());
    }
    /** frames 16-bit mono frames counting up from 1000. */
    WaveBytes& data(int frames, juce::uint32 claimed = 0)
    {
        juce::MemoryOutputStream pcm;
        for (int i = 0; i < frames; ++i)
            pcm.writeShort(static_cast<short>(1000 + i));
        // A claim of 0 stands for the true length, so 8 frames claim 16 bytes; a data chunk
        // claiming zero bytes cannot be made this way.
        return chunk("data", claimed != 0 ? claimed : static_cast<juce::uint32>(frames * 2),
                     pcm.getMemoryBlock());
    }
    juce::MemoryBlock bytes() const { return out.getMemoryBlock(); }
};

// Makes a zeroed body with count stored low byte first at countOffset, which must leave room for
// four bytes. 1000000 is 0x000F4240 and is stored as 40 42 0F 00.
juce::MemoryBlock counted(juce::uint32 count, size_t size, size_t countOffset)
{
    juce::MemoryBlock body(size, true);
    for (size_t i = 0; i < 4; ++i)
        body[countOffset + i] = static_cast<char>((count >> (8 * i)) & 0xFF);
    return body;
}

/** The frames JUCE's reader gets from the file's sound stream, or -1 without one. */
juce::int64 framesThroughJuce(const juce::MemoryBlock& file, int* first = nullptr)
{
    // This stream reads the caller's block without copying it. The one handed to createSoundStream
    // below holds its own copy, since its ownership passes on.
    juce::MemoryInputStream in(file, false);
    CTBXRiffChunkList list(in);
    auto stream = list.createSoundStream(std::make_unique<juce::MemoryInputStream>(file, true));
    if (stream == nullptr)
        return -1;
    juce::WavAudioFormat wav;
    // The reader takes over the stream; the true argument has JUCE delete it if no reader can be
    // made, so the release does not leak.
    std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(stream.release(), true));
    if (reader == nullptr)
        return -1;
    if (first != nullptr && reader->lengthInSamples > 0)
    {
        // JUCE delivers integer samples in the top bits of 32, so a 16-bit 1000 arrives as
        // 65,536,000 and is shifted back down by 16. Without frames, *first keeps the caller's
        // value.
        int sample = 0;
        int* dest[] = {&sample};
        reader->read(dest, 1, 0, 1, false);
        *first = sample >> 16;
    }
    return reader->lengthInSamples;
}
} // namespace

TEST(CTBXRiffChunkList, WalksWhatTheFileHoldsAndPresentsItsSound)
{
    const juce::MemoryBlock adtl("adtl", 4);
    const juce::MemoryBlock fourBytes(4, true);
    struct Case
    {
        const char* name;
        juce::MemoryBlock file;
        // Set when a chunk other than data claims to run over the end. A data chunk that does so
        // is cut to what is there and leaves this false.
        bool endedEarly;
        // A smpl body has 36 bytes plus 24 per loop, with the count at offset 28: two loops need
        // 84 bytes and have them, a million in 60 do not fit. A cue body has 4 plus 24 per point,
        // so three points need 76 and find 52. A count that does not fit makes the file refused.
        bool countsFit;
        juce::int64 frames; // through JUCE's reader; -1: refused
    };
    // Where the overlong chunk stands decides the result. After the format and data the sound is
    // still found; before either one it hides them, and the file gives no frames.
    const Case cases[] = {
        {"plain", WaveBytes(60).format().data(8).bytes(), false, true, 8},
        {"data claiming more than is there", WaveBytes(60).format().data(8, 4000).bytes(), false, true, 8},
        {"LIST claiming 0x1000 over the end",
         WaveBytes(0x2000).format().data(10).chunk("LIST", 0x1000, adtl).bytes(), true, true, 10},
        {"smpl claiming 20 MB", WaveBytes(0).format().data(8).chunk("smpl", 20000000, fourBytes).bytes(),
         true, true, 8},
        {"cue  claiming 0x7FFFFFF0",
         WaveBytes(0).format().data(8).chunk("cue ", 0x7FFFFFF0, fourBytes).bytes(), true, true, 8},
        {"bext claiming 20 MB before the data",
         WaveBytes(0).format().chunk("bext", 20000000, fourBytes).bytes(), true, true, -1},
        {"inst claiming 0x7FFFFFF0 before the format",
         WaveBytes(0).chunk("inst", 0x7FFFFFF0, fourBytes).format().data(8).bytes(), true, true, -1},
        {"smpl loops beyond the chunk",
         WaveBytes(0).format().data(8).chunk("smpl", counted(1000000, 36 + 24, 28)).bytes(), false, false,
         -1},
        {"smpl loops that fit", WaveBytes(0).format().data(8).chunk("smpl", counted(2, 36 + 48, 28)).bytes(),
         false, true, 8},
        {"cue  points beyond the chunk",
         WaveBytes(0).format().data(8).chunk("cue ", counted(3, 4 + 48, 0)).bytes(), false, false, -1},
        {"odd chunk padded, format after data",
         WaveBytes(0).chunk("junk", juce::MemoryBlock(3, true)).data(6).format().bytes(), false, true, 6},
        {"no data chunk", WaveBytes(0).format().bytes(), false, true, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::MemoryInputStream in(c.file, false);
        // Moves the stream off its start to show that the list reads from the beginning regardless
        // and rewinds when done.
        in.setPosition(20);
        CTBXRiffChunkList list(in);
        EXPECT_EQ(in.getPosition(), 0);
        EXPECT_TRUE(list.isWave());
        EXPECT_EQ(list.endedEarly(), c.endedEarly);
        EXPECT_EQ(list.countsFit(), c.countsFit);
        // Stored lengths are cut to the file. In the case claiming 4000, data starts at 12 + 24 +
        // 8 = 44 of 60 bytes, so at most 16 remain.
        for (const auto& chunk : list.getChunks())
            EXPECT_LE(chunk.start + chunk.length, static_cast<juce::int64>(c.file.getSize()));
        int first = 0;
        EXPECT_EQ(framesThroughJuce(c.file, &first), c.frames);
        if (c.frames > 0)
        {
            EXPECT_EQ(first, 1000);
        }
    }
}

TEST(CTBXRiffChunkList, RefusesWhatIsNoWaveAndStopsAtTooManyChunks)
{
    using namespace std::string_literals;
    // The s suffix keeps the embedded zero bytes; a plain char pointer would end at the first of
    // them.
    for (const auto& text : {""s, "RIFF"s, "RIFF\x04\0\0\0AIFF"s, "FORM\0\0\0\0AIFF"s})
    {
        const juce::MemoryBlock file(text.data(), text.size());
        juce::MemoryInputStream in(file, false);
        CTBXRiffChunkList list(in);
        EXPECT_FALSE(list.isWave()) << text;
        EXPECT_FALSE(list.hasSound());
    }

    WaveBytes many(0);
    many.format().data(4);
    // With the format and data this makes two chunks more than the limit. Those two come first, so
    // the sound stays readable although the walk stops early.
    for (int i = 0; i < CTBXRiffChunkList::kMaxChunks; ++i)
        many.chunk("junk", juce::MemoryBlock());
    const auto file = many.bytes();
    juce::MemoryInputStream in(file, false);
    CTBXRiffChunkList list(in);
    EXPECT_TRUE(list.endedEarly());
    EXPECT_EQ(list.getChunks().size(), static_cast<size_t>(CTBXRiffChunkList::kMaxChunks));
    EXPECT_EQ(list.getNumChannels(), 1);
    EXPECT_EQ(framesThroughJuce(file), 4);
}

TEST(CTBXRiffChunkList, ReadsAnRf64DataLengthFromItsSizeChunk)
{
    juce::MemoryOutputStream ds64;
    ds64.writeInt64(0);
    // The data chunk below claims 0xFFFFFFFF, which in RF64 refers the reader to this 64-bit
    // length: 5 frames of 2 bytes.
    ds64.writeInt64(10); // five frames
    ds64.writeInt64(5);
    ds64.writeInt(0);
    const auto file = WaveBytes(0xFFFFFFFF, "RF64")
                          .chunk("ds64", ds64.getMemoryBlock())
                          .format()
                          .data(5, 0xFFFFFFFF)
                          .bytes();
    int first = 0;
    EXPECT_EQ(framesThroughJuce(file, &first), 5);
    EXPECT_EQ(first, 1000);
}
