#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/AudioEngine/AudioEngine.h"
#include "common/AudioEngine/AudioPreferences.h"
#include "common/AudioEngine/PreviewPlayer.h"
#include "tests/AudioEngine/AllocationCounter.h"
#include "tests/AudioEngine/FakeAudioDevice.h"
#include "tests/Core/MessageTestSupport.h"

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
        juce::ChildProcess process;
        EXPECT_TRUE(process.start(command));
        process.waitForProcessToFinish(60000);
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

TEST_F(Preview, CraftedHeadersAreRefusedWithoutAHugeAllocation)
{
    std::vector<std::pair<const char*, juce::MemoryBlock>> files;
    {
        juce::MemoryOutputStream out;
        waveHeader(out, 36 + 8 + 4, 65535, 44100);
        out.write("data", 4);
        put32(out, 4);
        put32(out, 0);
        files.emplace_back("65535 channels", out.getMemoryBlock());
    }
    {
        juce::MemoryOutputStream out;
        waveHeader(out, 36 + 8 + 4, 1, 0x7FFFFFFFu);
        out.write("data", 4);
        put32(out, 4);
        put32(out, 0);
        files.emplace_back("a rate of 2^31 - 1", out.getMemoryBlock());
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
        files.emplace_back("LIST/adtl", out.getMemoryBlock());
    }
    for (const char* chunk : {"smpl", "cue "})
    {
        juce::MemoryOutputStream out;
        waveHeader(out, 0xFFFFFFF0u, 1, 44100);
        out.write(chunk, 4);
        put32(out, 0x7FFFFFF0u);
        put32(out, 0);
        files.emplace_back(chunk, out.getMemoryBlock());
    }

    Rig rig(48000, 256);
    auto* preview = rig.engine->getPreviewPlayer();
    for (const auto& [what, data] : files)
    {
        SCOPED_TRACE(what);
        const auto file = bytes("crafted.wav", data);
        std::size_t largest = 0;
        {
            vxtest::ScopedAllocationCount count;
            preview->setFile(file);
            largest = count.largest();
        }
        EXPECT_FALSE(preview->hasFile());
        EXPECT_LT(largest, 1u << 20);
        preview->start();
        EXPECT_FALSE(preview->isPlaying());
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
