#include <gtest/gtest.h>
#include <sys/stat.h>

#include <tuple>

#include "common/AudioEngine/AudioEngine.h"
#include "common/AudioEngine/AudioPreferences.h"
#include "common/AudioEngine/PreviewPlayer.h"
#include "tests/AudioEngine/AllocationCounter.h"
#include "tests/AudioEngine/FakeAudioDevice.h"
#include "tests/Core/MessageTestSupport.h"
#include "tests/support/ScopedAddressSpaceLimit.h"
#include "tests/support/StartedProcess.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer reserves its shadow memory up front, so the address space
// cannot be limited; its allocator refuses large blocks instead.
extern "C" const char* __asan_default_options()
{
    return "max_allocation_size_mb=256";
}
#endif

namespace
{
struct Rig
{
    Rig(double rate, int blockSize)
    {
        vxtest::FakeDeviceSpec spec;
        spec.rates = {rate};
        spec.bufferSizes = {blockSize};
        spec.defaultBufferSize = blockSize;
        engine = std::make_unique<AudioEngine>(vxtest::fakeTypes({{"ALSA", {spec}}}), &prefs);
        EXPECT_EQ(engine->start(), "");
        device = dynamic_cast<vxtest::FakeAudioDevice*>(engine->getDevice());
        block = blockSize;
        left.resize(static_cast<size_t>(blockSize));
        right.resize(static_cast<size_t>(blockSize));
    }
    /** Renders one block; true when it held sound. */
    bool render()
    {
        float* out[2] = {left.data(), right.data()};
        device->renderInto(out, 2, block);
        for (float v : left)
            if (v != 0.0f)
                return true;
        return false;
    }
    AudioPreferences prefs;
    std::unique_ptr<AudioEngine> engine;
    vxtest::FakeAudioDevice* device = nullptr;
    int block = 0;
    std::vector<float> left, right;
};

class Preview : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(scratch.createDirectory()); }
    void TearDown() override { scratch.deleteRecursively(); }

    juce::File sox(const juce::String& name, const juce::StringArray& arguments)
    {
        const auto file = scratch.getChildFile(name);
        juce::StringArray command{"sox", "-n"};
        command.addArray(arguments);
        // The output file goes between its format options and the effects.
        command.insert(command.indexOf("synth"), file.getFullPathName());
        EXPECT_NE(vxtest::StartedProcess::run(command, 60000), vxtest::StartedProcess::kNotEnded);
        EXPECT_TRUE(file.existsAsFile()) << command.joinIntoString(" ");
        return file;
    }

    juce::File bytes(const juce::String& name, const juce::MemoryBlock& data)
    {
        const auto file = scratch.getChildFile(name);
        file.replaceWithData(data.getData(), data.getSize());
        return file;
    }

    const juce::File scratch = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                   .getNonexistentChildFile("preview", "", false);
};

void put32(juce::MemoryOutputStream& out, juce::uint32 v)
{
    out.writeInt(static_cast<int>(v));
}

/** A RIFF/WAVE header with a 16-bit PCM format chunk. */
void waveHeader(juce::MemoryOutputStream& out, juce::uint32 riffSize, int channels, juce::uint32 rate)
{
    out.write("RIFF", 4);
    put32(out, riffSize);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    out.writeShort(1);
    out.writeShort(static_cast<short>(channels));
    put32(out, rate);
    put32(out, rate * static_cast<juce::uint32>(channels) * 2);
    out.writeShort(static_cast<short>(channels * 2));
    out.writeShort(16);
}

/** A FORM/AIFF header with a mono COMM chunk of 44100 Hz and the given depth. */
void aiffHeader(juce::MemoryOutputStream& out, juce::uint32 formSize, juce::uint32 frames, int bits = 16)
{
    out.write("FORM", 4);
    out.writeIntBigEndian(static_cast<int>(formSize));
    out.write("AIFFCOMM", 8);
    out.writeIntBigEndian(18);
    out.writeShortBigEndian(1);
    out.writeIntBigEndian(static_cast<int>(frames));
    out.writeShortBigEndian(static_cast<short>(bits));
    const unsigned char rate[10] = {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}; // 44100, 80-bit extended
    out.write(rate, sizeof(rate));
}

/** A SSND chunk of the given 16-bit frames that claims the given length. */
void soundChunk(juce::MemoryOutputStream& out, int frames, juce::uint32 claimed)
{
    out.write("SSND", 4);
    out.writeIntBigEndian(static_cast<int>(claimed));
    out.writeInt64(0); // offset and block size
    for (int i = 0; i < frames; ++i)
        out.writeShortBigEndian(1000);
}

/** An INST chunk that claims 0x7FFFFFF0 bytes and holds four. */
void hugeInstrumentChunk(juce::MemoryOutputStream& out)
{
    out.write("INST", 4);
    out.writeIntBigEndian(0x7FFFFFF0);
    out.writeInt(0);
}
} // namespace

// sox writes the file: the rendering, the rate conversion and the end are ours.
TEST_F(Preview, AMonoFilePlaysOnBothSidesAndStopsAtItsEnd)
{
    const auto file = sox("tone.wav", {"-r", "44100", "-c", "1", "-b", "16", "synth", "0.5", "sine", "440"});
    vxtest::ScopedMessageEngine messages;
    vxtest::RecordingListener listener;
    messages.engine.addListener(&listener);
    {
        Rig rig(48000, 256);
        auto* preview = rig.engine->getPreviewPlayer();
        preview->setFile(file);
        ASSERT_TRUE(preview->hasFile());
        preview->start();
        int sounding = 0;
        for (int i = 0; i < 1000 && preview->isPlaying(); ++i)
        {
            if (rig.render())
            {
                ++sounding;
                ASSERT_EQ(rig.left, rig.right);
            }
        }
        EXPECT_GT(sounding, 50);
        EXPECT_FALSE(preview->isPlaying());
        EXPECT_EQ(preview->getCurrentPosition(), 0);
        preview->deliverEndStop();
        preview->deliverEndStop();
        vxtest::pumpPostedMessages();
        EXPECT_EQ(listener.count(MessagePreviewPlayerStarted), 1);
        EXPECT_EQ(listener.count(MessagePreviewPlayerStopped), 1);
    }
    messages.engine.removeListener(&listener);
}

// Each file is opened with the address space held to a little more than the
// process uses: a reader that allocated what a header claims would fail.
TEST_F(Preview, CraftedHeadersAreRefusedWithoutAHugeAllocation)
{
    // Every file but one is refused; the AIFF file whose INST chunk follows
    // its frames plays them.
    std::vector<std::tuple<const char*, juce::MemoryBlock, bool>> files;
    {
        juce::MemoryOutputStream out;
        waveHeader(out, 36 + 8 + 4, 65535, 44100);
        out.write("data", 4);
        put32(out, 4);
        put32(out, 0);
        files.emplace_back("65535 channels", out.getMemoryBlock(), false);
    }
    {
        juce::MemoryOutputStream out;
        waveHeader(out, 36 + 8 + 4, 1, 0x7FFFFFFFu);
        out.write("data", 4);
        put32(out, 4);
        put32(out, 0);
        files.emplace_back("a rate of 2^31 - 1", out.getMemoryBlock(), false);
    }
    {
        // 72 bytes: a LIST/adtl chunk whose label claims far more than the file has.
        juce::MemoryOutputStream out;
        waveHeader(out, 64, 1, 44100);
        out.write("LIST", 4);
        put32(out, 28);
        out.write("adtl", 4);
        out.write("labl", 4);
        put32(out, 0xFFFFFF00u);
        for (int i = 0; i < 4; ++i)
            put32(out, 0);
        EXPECT_EQ(out.getDataSize(), 72u);
        files.emplace_back("LIST/adtl", out.getMemoryBlock(), false);
    }
    for (const char* chunk : {"smpl", "cue "})
    {
        juce::MemoryOutputStream out;
        waveHeader(out, 0xFFFFFFF0u, 1, 44100);
        out.write(chunk, 4);
        put32(out, 0x7FFFFFF0u);
        put32(out, 0);
        files.emplace_back(chunk, out.getMemoryBlock(), false);
    }

    {
        // 70 bytes: the frames, then an INST chunk that claims 2 GB.
        juce::MemoryOutputStream out;
        aiffHeader(out, 62, 2);
        soundChunk(out, 2, 12);
        hugeInstrumentChunk(out);
        EXPECT_EQ(out.getDataSize(), 70u);
        files.emplace_back("AIFF INST claiming 0x7FFFFFF0 after the frames", out.getMemoryBlock(), true);
    }
    {
        juce::MemoryOutputStream out;
        aiffHeader(out, 62, 2);
        hugeInstrumentChunk(out);
        soundChunk(out, 2, 12);
        files.emplace_back("AIFF INST claiming 0x7FFFFFF0 before the frames", out.getMemoryBlock(), false);
    }
    {
        juce::MemoryOutputStream out;
        aiffHeader(out, 0x7FFFFFF0, 2);
        out.write("MARK", 4);
        out.writeIntBigEndian(2);
        out.writeShortBigEndian(-1); // 65535 markers in no room
        soundChunk(out, 2, 12);
        files.emplace_back("AIFF MARK count past its chunk", out.getMemoryBlock(), false);
    }
    {
        juce::MemoryOutputStream out;
        aiffHeader(out, 0x7FFFFFF0, 4, 12);
        soundChunk(out, 4, 16);
        files.emplace_back("AIFF of 12-bit frames", out.getMemoryBlock(), false);
    }

    Rig rig(48000, 256);
    auto* preview = rig.engine->getPreviewPlayer();
    for (const auto& [what, data, opens] : files)
    {
        SCOPED_TRACE(what);
        const bool aiff = data.getSize() >= 4 && data.begin()[0] == 'F';
        const auto file = bytes(aiff ? "crafted.aif" : "crafted.wav", data);
        std::size_t largest = 0;
        {
            const vxtest::ScopedAddressSpaceLimit limit;
#if !defined(__SANITIZE_ADDRESS__)
            ASSERT_TRUE(limit.isActive()) << "the address space could not be limited";
#endif
            vxtest::ScopedAllocationCount count;
            preview->setFile(file);
            largest = count.largest();
        }
        EXPECT_EQ(preview->hasFile(), opens);
        EXPECT_LT(largest, 1u << 20);
        if (!opens)
        {
            preview->start();
            EXPECT_FALSE(preview->isPlaying());
        }
    }

    // An unfinished recording: the audio's size runs past the end of the file.
    juce::MemoryOutputStream out;
    waveHeader(out, 0xFFFFFFF0u, 1, 44100);
    out.write("data", 4);
    put32(out, 0xFFFFFFF0u);
    for (int i = 0; i < 1000; ++i)
        out.writeShort(1000);
    preview->setFile(bytes("unfinished.wav", out.getMemoryBlock()));
    EXPECT_TRUE(preview->hasFile());

    juce::MemoryOutputStream cut;
    aiffHeader(cut, 0x7FFFFFF0, 0x7FFFFFF0);
    soundChunk(cut, 1000, 0x7FFFFFF0);
    preview->setFile(bytes("unfinished.aif", cut.getMemoryBlock()));
    EXPECT_TRUE(preview->hasFile());
}

// WAV and AIFF files play; whatever else JUCE could read does not open, by
// its name or by its content.
TEST_F(Preview, OnlyWaveAndAiffFilesOpen)
{
    const juce::StringArray tone{"-r", "44100", "-c", "1", "synth", "0.2", "sine", "440"};
    const auto withFormat = [&](const juce::String& name, const juce::StringArray& format)
    {
        auto arguments = format;
        arguments.addArray(tone);
        return sox(name, arguments);
    };
    const juce::File playing[] = {
        withFormat("s16.aif", {"-b", "16"}),
        withFormat("s24.aiff", {"-b", "24"}),
        withFormat("f32.aif", {"-t", "aifc", "-e", "floating-point", "-b", "32"}),
        withFormat("s16.wav", {"-b", "16"}),
    };
    const auto flac = withFormat("tone.flac", {"-b", "16"});
    const auto ogg = withFormat("tone.ogg", {});
    const auto flacAsWave = scratch.getChildFile("flac.wav");
    ASSERT_TRUE(flac.copyFileTo(flacAsWave));
    const auto oggAsAiff = scratch.getChildFile("ogg.aif");
    ASSERT_TRUE(ogg.copyFileTo(oggAsAiff));

    Rig rig(48000, 256);
    auto* preview = rig.engine->getPreviewPlayer();
    for (const auto& file : playing)
    {
        SCOPED_TRACE(file.getFileName());
        preview->setFile(file);
        ASSERT_TRUE(preview->hasFile());
        preview->start();
        int sounding = 0;
        for (int i = 0; i < 1000 && preview->isPlaying(); ++i)
        {
            ASSERT_TRUE(preview->waitForReadAhead(4096, 60000));
            if (rig.render())
            {
                ++sounding;
                ASSERT_EQ(rig.left, rig.right);
            }
        }
        EXPECT_GT(sounding, 20);
        EXPECT_FALSE(preview->isPlaying());
    }
    for (const auto& file : {flac, ogg, flacAsWave, oggAsAiff})
    {
        SCOPED_TRACE(file.getFileName());
        preview->setFile(playing[0]);
        ASSERT_TRUE(preview->hasFile());
        preview->setFile(file);
        EXPECT_FALSE(preview->hasFile());
    }
}

TEST_F(Preview, WhatIsNoRegularFileIsNotOpened)
{
    // Opening a pipe that no one writes waits for ever: the preview would
    // never come back. A folder named like a wave has nothing to play.
    const auto pipe = scratch.getChildFile("pipe.wav");
    ASSERT_EQ(::mkfifo(pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto folder = scratch.getChildFile("folder.wav");
    ASSERT_TRUE(folder.createDirectory());
    const auto wave = sox("short.wav", {"-r", "48000", "-c", "1", "-b", "16", "synth", "0.1", "sine", "440"});

    Rig rig(48000, 256);
    auto* preview = rig.engine->getPreviewPlayer();
    for (const auto& file : {pipe, folder, juce::File("/dev/zero")})
    {
        SCOPED_TRACE(file.getFullPathName());
        preview->setFile(wave);
        ASSERT_TRUE(preview->hasFile());
        preview->setFile(file);
        EXPECT_FALSE(preview->hasFile());
        preview->start();
        EXPECT_FALSE(preview->isPlaying());
    }
}

TEST_F(Preview, BeforeTheFirstDeviceStartASetFileDoesNothing)
{
    const auto file = sox("short.wav", {"-r", "48000", "-c", "2", "-b", "16", "synth", "0.1", "sine", "440"});
    juce::TimeSliceThread thread("PreviewReadAhead");
    thread.startThread();
    {
        PreviewPlayer preview(thread);
        preview.setFile(file);
        EXPECT_FALSE(preview.hasFile());
        preview.prepareToStart(48000, 256);
        preview.setFile(file);
        EXPECT_TRUE(preview.hasFile());
    }
    thread.stopThread(10000);
}

// Every pairing of device rate, block and file rate renders under the
// sanitizers without a report; the file plays without a silent block after
// the third, and comes to its end.
TEST_F(Preview, SweepOfRatesAndBlocks)
{
    std::vector<juce::File> files;
    for (const int rate : {8000, 44100, 48000, 96000})
        files.push_back(sox("sweep" + juce::String(rate) + ".wav",
                            {"-r", juce::String(rate), "-c", "2", "-b", "16", "synth", "2", "sine", "300"}));
    for (const double deviceRate : {44100.0, 48000.0, 96000.0, 192000.0})
        for (const int block : {32, 64, 256, 512})
            for (const auto& file : files)
            {
                SCOPED_TRACE(juce::String(deviceRate) + "/" + juce::String(block) + " " + file.getFileName());
                Rig rig(deviceRate, block);
                auto* preview = rig.engine->getPreviewPlayer();
                preview->setFile(file);
                ASSERT_TRUE(preview->hasFile());
                preview->start();
                // A device asks in real time; this loop is far faster, so it
                // lets the read-ahead catch up before each block.
                int sounding = 0, silentWhilePlaying = 0;
                for (int i = 0; i < 2000; ++i)
                {
                    ASSERT_TRUE(preview->waitForReadAhead(4096, 60000));
                    const bool wasPlaying = preview->isPlaying();
                    const bool sound = rig.render();
                    sounding += sound ? 1 : 0;
                    if (!sound && wasPlaying && preview->isPlaying() && i >= 3)
                        ++silentWhilePlaying;
                }
                EXPECT_GT(sounding, 0);
                EXPECT_EQ(silentWhilePlaying, 0);
                const bool endReached = static_cast<double>(block) * 2000 / deviceRate > 2.1;
                if (endReached)
                {
                    EXPECT_FALSE(preview->isPlaying());
                }
                preview->stop();
            }
}
