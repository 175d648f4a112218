/*
 * Checks how the chunk list walks intact and damaged AIFF data, and whether JUCE can read the
 * sound stream it hands out. AiffBytes builds files in memory, with chunk lengths that may differ
 * from the bytes really written. framesThroughJuce() then takes such a file through the list and
 * JUCE's reader, so the expected frame counts cover both together.
 */
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <string>

#include "library/tbx/CTBXAiffChunkList.h"

namespace
{
/** An AIFF file put together chunk by chunk, with whatever lengths a test claims. */
struct AiffBytes
{
    juce::MemoryOutputStream out;

    explicit AiffBytes(const char* form = "AIFF")
    {
        out.write("FORM", 4);
        // This length is far beyond the bytes that follow, even in the plain case, so a walk that
        // trusted it would report each file as cut short.
        out.writeIntBigEndian(0x7FFFFFF0);
        out.write(form, 4);
    }
    AiffBytes& chunk(const char* id, juce::uint32 claimed, const juce::MemoryBlock& body)
    {
        out.write(id, 4);
        out.writeIntBigEndian(static_cast<int>(claimed));
        out.write(body.getData(), body.getSize());
        // AIFF chunks start on even offsets, so an odd body gets a pad byte. With a false claim
        // nothing is added, and the file holds just the bytes the test gave.
        if ((body.getSize() & 1) != 0 && claimed == body.getSize())
            out.writeByte(0);
        return *this;
    }
    AiffBytes& chunk(const char* id, const juce::MemoryBlock& body)
    {
        return chunk(id, static_cast<juce::uint32>(body.getSize()), body);
    }
    /** A mono 16-bit COMM chunk at 44100 Hz, claiming a million frames. */
    AiffBytes& common(size_t length = 18)
    {
        juce::MemoryOutputStream comm;
        comm.writeShortBigEndian(1);
        // No test writes a million frames. A result such as 8 therefore shows that the length came
        // from the sound data and not from this count.
        comm.writeIntBigEndian(1000000);
        comm.writeShortBigEndian(16);
        const unsigned char rate[10] = {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
        comm.write(rate, sizeof(rate));
        auto body = comm.getMemoryBlock();
        // The fields above fill 2 + 4 + 2 + 10 = 18 bytes. A length of 16 cuts off the end of the
        // sample rate, which gives the short chunk of one case.
        body.setSize(length, true);
        return chunk("COMM", body);
    }
    /** frames 16-bit mono frames counting up from 1000, behind offset skipped bytes. */
    AiffBytes& sound(int frames, juce::uint32 claimed = 0, int offset = 0)
    {
        juce::MemoryOutputStream ssnd;
        // The sound chunk opens with two 32-bit fields, the offset and the block size. The 0x55
        // filler after them would show up as a first sample of 0x5555 instead of 1000 if the
        // offset were ignored.
        ssnd.writeIntBigEndian(offset);
        ssnd.writeIntBigEndian(0);
        for (int i = 0; i < offset; ++i)
            ssnd.writeByte(0x55);
        for (int i = 0; i < frames; ++i)
            ssnd.writeShortBigEndian(static_cast<short>(1000 + i));
        const auto length = static_cast<juce::uint32>(ssnd.getDataSize());
        // A claim of 0 stands for the true length, so a test cannot claim an empty sound chunk
        // this way.
        return chunk("SSND", claimed != 0 ? claimed : length, ssnd.getMemoryBlock());
    }
    juce::MemoryBlock bytes() const { return out.getMemoryBlock(); }
};

/** A chunk body of the given size that starts with a 16-bit count. */
juce::MemoryBlock counted(juce::uint16 count, size_t size)
{
    // The rest of the body is zero, and the count is written high byte first, as AIFF numbers are.
    juce::MemoryBlock body(size, true);
    body[0] = static_cast<char>(count >> 8);
    body[1] = static_cast<char>(count & 0xFF);
    return body;
}

/** The frames JUCE's reader gets from the file's sound stream, or -1 without one. */
juce::int64 framesThroughJuce(const juce::MemoryBlock& file, int* first = nullptr)
{
    juce::MemoryInputStream in(file, false);
    CTBXAiffChunkList list(in);
    // The sound stream gets its own stream over a copy of the file, so it shares no read position
    // with the one the list was built from.
    auto stream = list.createSoundStream(std::make_unique<juce::MemoryInputStream>(file, true));
    if (stream == nullptr)
        return -1;
    juce::AiffAudioFormat aiff;
    // release() hands the stream to JUCE, and true tells it to delete the stream if no reader can
    // be made, so it is freed on both paths.
    std::unique_ptr<juce::AudioFormatReader> reader(aiff.createReaderFor(stream.release(), true));
    if (reader == nullptr)
        return -1;
    if (first != nullptr && reader->lengthInSamples > 0)
    {
        // JUCE delivers integer samples at the top of 32 bits, so the shift by 16 brings back the
        // stored value, such as 1000.
        int sample = 0;
        int* dest[] = {&sample};
        reader->read(dest, 1, 0, 1, false);
        *first = sample >> 16;
    }
    return reader->lengthInSamples;
}
} // namespace

TEST(CTBXAiffChunkList, WalksWhatTheFileHoldsAndPresentsItsSound)
{
    const juce::MemoryBlock fourBytes(4, true);
    struct Case
    {
        const char* name;
        juce::MemoryBlock file;
        bool endedEarly;
        bool countsFit;
        juce::int64 frames; // through JUCE's reader; -1: refused
    };
    // An oversized chunk after the sound leaves it readable, but one before it hides the sound and
    // the result is -1. In the marker cases 18 bytes leave 16 after the count, which holds two of
    // the smallest 8-byte markers but not three. A sound chunk that claims too much is shortened
    // and does not count as an early end.
    const Case cases[] = {
        {"plain", AiffBytes().common().sound(8).bytes(), false, true, 8},
        {"AIFF-C", AiffBytes("AIFC").common().sound(8).bytes(), false, true, 8},
        {"SSND claiming more than is there", AiffBytes().common().sound(8, 4000).bytes(), false, true, 8},
        {"SSND with an offset", AiffBytes().common().sound(5, 0, 6).bytes(), false, true, 5},
        {"INST claiming 0x7FFFFFF0 after the frames",
         AiffBytes().common().sound(8).chunk("INST", 0x7FFFFFF0, fourBytes).bytes(), true, true, 8},
        {"INST claiming 0x7FFFFFF0 before the frames",
         AiffBytes().common().chunk("INST", 0x7FFFFFF0, fourBytes).sound(8).bytes(), true, true, -1},
        {"COMT claiming 20 MB before the common chunk",
         AiffBytes().chunk("COMT", 20000000, fourBytes).common().sound(8).bytes(), true, true, -1},
        {"MARK markers beyond the chunk", AiffBytes().common().sound(8).chunk("MARK", counted(3, 18)).bytes(),
         false, false, -1},
        {"MARK markers that fit", AiffBytes().common().sound(8).chunk("MARK", counted(2, 18)).bytes(), false,
         true, 8},
        {"COMT without a count", AiffBytes().common().chunk("COMT", juce::MemoryBlock()).sound(8).bytes(),
         false, false, -1},
        {"COMM too short", AiffBytes().common(16).sound(8).bytes(), false, false, -1},
        {"odd chunk padded, common chunk after the frames",
         AiffBytes().chunk("APPL", juce::MemoryBlock(3, true)).sound(6).common().bytes(), false, true, 6},
        {"no SSND chunk", AiffBytes().common().bytes(), false, true, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::MemoryInputStream in(c.file, false);
        // Starting away from 0 shows that the list rewinds the stream itself and leaves it at the
        // start.
        in.setPosition(20);
        CTBXAiffChunkList list(in);
        EXPECT_EQ(in.getPosition(), 0);
        EXPECT_TRUE(list.isAiff());
        EXPECT_EQ(list.endedEarly(), c.endedEarly);
        EXPECT_EQ(list.countsFit(), c.countsFit);
        // Listed lengths must stay within the file even where the chunk header claims more.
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

TEST(CTBXAiffChunkList, RefusesWhatIsNoAiffAndStopsAtTooManyChunks)
{
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes inside these literals, where a plain C string would end at
    // the first one. The third text is split because the hex escape would otherwise take in the
    // digit 8.
    for (const auto& text : {""s, "FORM"s,
                             "FORM\0\0\0\x04"s
                             "8SVX"s,
                             "RIFF\x04\0\0\0WAVE"s})
    {
        const juce::MemoryBlock file(text.data(), text.size());
        juce::MemoryInputStream in(file, false);
        CTBXAiffChunkList list(in);
        EXPECT_FALSE(list.isAiff()) << text;
        EXPECT_FALSE(list.hasSound());
        EXPECT_EQ(list.createSoundStream(
                      std::make_unique<juce::MemoryInputStream>(text.data(), text.size(), false)),
                  nullptr);
    }

    AiffBytes many;
    many.common().sound(4);
    // With the common and sound chunks in front, the file holds two chunks more than the limit.
    // Both come first, so the sound can still be read after the walk stops.
    for (int i = 0; i < CTBXAiffChunkList::kMaxChunks; ++i)
        many.chunk("APPL", juce::MemoryBlock());
    const auto file = many.bytes();
    juce::MemoryInputStream in(file, false);
    CTBXAiffChunkList list(in);
    EXPECT_TRUE(list.endedEarly());
    EXPECT_EQ(list.getChunks().size(), static_cast<size_t>(CTBXAiffChunkList::kMaxChunks));
    EXPECT_EQ(list.getNumChannels(), 1);
    EXPECT_EQ(framesThroughJuce(file), 4);
}
