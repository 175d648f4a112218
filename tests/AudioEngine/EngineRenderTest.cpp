/*
 * Renders audio through a complete AudioEngine on a fake device and checks the samples that come
 * out. An EngineRig starts the engine and stands in for the driver: each render call acts as one
 * device callback and leaves its output in the rig's channels. The tests load constant signals
 * into the sample and preview players, so the expected output is a simple product. The last test
 * counts allocations during callbacks.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include "common/AudioEngine/AudioEngine.h"
#include "common/AudioEngine/AudioPreferences.h"
#include "common/AudioEngine/PreviewPlayer.h"
#include "common/AudioEngine/SamplePlayer.h"
#include "tests/AudioEngine/AllocationCounter.h"
#include "tests/AudioEngine/EngineTestSupport.h"
#include "tests/AudioEngine/FakeAudioDevice.h"

namespace
{
/** A constant 32-bit float WAV file in a scratch folder. */
juce::File writeConstantWav(const juce::File& folder, const juce::String& name, double rate, int channels,
                            int frames, float value)
{
    folder.createDirectory();
    const auto file = folder.getChildFile(name);
    // JUCE opens an existing file for appending, so an old file has to go first.
    file.deleteFile();
    juce::AudioBuffer<float> audio(channels, frames);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill(audio.getWritePointer(c), value, frames);
    auto out = file.createOutputStream();
    // The writer takes over the released stream. At 32 bits JUCE writes float samples, so the
    // value is stored exactly. The header is completed when the writer is destroyed on return.
    std::unique_ptr<juce::AudioFormatWriter> writer(juce::WavAudioFormat().createWriterFor(
        out.release(), rate, static_cast<unsigned int>(channels), 32, {}, 0));
    writer->writeFromAudioSampleBuffer(audio, 0, frames);
    return file;
}

/** An engine on one fake device at the given rate and block. */
struct EngineRig
{
    // The device offers a single rate and block size, so the engine has no other choice. The start
    // is checked with EXPECT because ASSERT cannot be used in a constructor.
    EngineRig(double rate, int blockSize, int outputs = 2)
    {
        vxtest::FakeDeviceSpec spec;
        spec.rates = {rate};
        spec.bufferSizes = {blockSize};
        spec.defaultBufferSize = blockSize;
        spec.outputs.clear();
        for (int i = 0; i < outputs; ++i)
            spec.outputs.add("Out " + juce::String(i + 1));
        engine = std::make_unique<AudioEngine>(vxtest::fakeTypes({{"ALSA", {spec}}}), &prefs);
        EXPECT_EQ(engine->start(), "");
        device = dynamic_cast<vxtest::FakeAudioDevice*>(engine->getDevice());
        channels.assign(static_cast<size_t>(outputs), {});
    }
    void render(int n) { device->render(channels, n); }

    // Members are destroyed in reverse order, so the engine goes before the preferences it points
    // to. The device pointer does not own anything and is valid only while the engine keeps that
    // device.
    AudioPreferences prefs;
    std::unique_ptr<AudioEngine> engine;
    vxtest::FakeAudioDevice* device = nullptr;
    std::vector<std::vector<float>> channels;
};

class EngineRender : public testing::Test
{
protected:
    // The folder gets an unused name and is created only when a test writes a file, so there may
    // be nothing to delete.
    void TearDown() override { scratch.deleteRecursively(); }
    const juce::File scratch = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                   .getNonexistentChildFile("engine", "", false);
};
} // namespace

TEST_F(EngineRender, RefillsInMultiplesOfEightWithATopUpWhenLow)
{
    EngineRig rig(44100, 512);
    ASSERT_NE(rig.device, nullptr);
    auto* player = rig.engine->getSamplePlayer();
    player->setSampleData(vxtest::constantSample(1, 1000000, 48000, 0.1f));
    player->setCurrentPosition(0);
    player->start();
    rig.render(512);
    // 512 x 48000 / 44100 + 4800000 / 44100 = 557 + 108 = 665, down to 664.
    EXPECT_EQ(player->getCurrentPosition(), 664);
    // Starting from 0, the position stays divisible by 8 only if every refill is a multiple of 8.
    // The sample is long enough for all 200 blocks, which need about 111,500 of its frames.
    for (int i = 0; i < 200; ++i)
    {
        rig.render(512);
        ASSERT_EQ(player->getCurrentPosition() % 8, 0) << i;
    }
}

TEST_F(EngineRender, MixesBothPlayersAtSevenTenths)
{
    EngineRig rig(48000, 256);
    // The opposite signs make a missing player visible: the sum is 0.125 before the gain, while
    // one player alone would give 0.25 or -0.125.
    const float a = 0.25f, b = -0.125f;
    auto* samples = rig.engine->getSamplePlayer();
    samples->setSampleData(vxtest::constantSample(2, 48000, 48000, a));
    samples->start();
    auto* preview = rig.engine->getPreviewPlayer();
    preview->setFile(writeConstantWav(scratch, "b.wav", 48000, 2, 48000, b));
    ASSERT_TRUE(preview->hasFile());
    preview->start();
    for (int i = 0; i < 4; ++i)
        rig.render(256);
    const float expected = (a + b) * AudioEngine::kMixGain;
    for (const auto& channel : rig.channels)
        for (float v : channel)
            ASSERT_FLOAT_EQ(v, expected);
    // The first read returns the peak since the last one and clears it, so the second finds the
    // floor. Index 2 lies beyond the two outputs and gives the floor as well.
    EXPECT_GT(rig.engine->getPeakLevel(0), -60.0f);
    EXPECT_EQ(rig.engine->getPeakLevel(0), -60.0f); // read and reset
    EXPECT_EQ(rig.engine->getPeakLevel(2), -60.0f);
    samples->stop();
    preview->stop();
}

TEST_F(EngineRender, OneOutputChannelGetsTheLeftChannel)
{
    EngineRig rig(48000, 128, 1);
    auto* samples = rig.engine->getSamplePlayer();
    // The two sides cancel out, so a mono downmix would give 0 and the right channel a negative
    // value. Only the left channel gives the expected sample.
    samples->setSampleData(vxtest::makeSample(
        {std::vector<float>(4000, 0.5f), std::vector<float>(4000, -0.5f)}, 48000, 0, 3999, true));
    samples->start();
    for (int i = 0; i < 3; ++i)
        rig.render(128);
    for (float v : rig.channels[0])
        ASSERT_FLOAT_EQ(v, 0.5f * AudioEngine::kMixGain);
}

TEST_F(EngineRender, StoppedPlayersGiveExactZeros)
{
    for (const double rate : {44100.0, 48000.0, 96000.0})
    {
        EngineRig rig(rate, 64);
        rig.engine->getSamplePlayer()->setSampleData(vxtest::constantSample(2, 4800, 48000, 0.5f));
        for (int i = 0; i < 100; ++i)
        {
            // A sample is loaded but not started. The comparison is exact, so even a tiny residue
            // from resampling or mixing would fail at any of the three rates.
            rig.render(64);
            for (const auto& channel : rig.channels)
                for (float v : channel)
                    ASSERT_EQ(v, 0.0f);
        }
        EXPECT_EQ(rig.engine->getPeakLevel(1), -60.0f);
    }
}

TEST_F(EngineRender, ALongerCallbackIsRenderedInAnnouncedBlocks)
{
    EngineRig rig(48000, 64);
    auto* samples = rig.engine->getSamplePlayer();
    samples->setSampleData(vxtest::constantSample(2, 48000, 48000, 0.5f));
    samples->start();
    rig.render(64);
    // The device announced 64 frames but asks for 1000, which is 15 blocks of 64 and a rest of 40.
    // No frame may be left unfilled.
    rig.render(1000);
    for (float v : rig.channels[1])
        ASSERT_FLOAT_EQ(v, 0.5f * AudioEngine::kMixGain);
}

TEST_F(EngineRender, CallbacksAllocateNothing)
{
    // The longest run is 500 blocks of 2048 at 44100 Hz, about 23.2 seconds, so the 30-second file
    // does not end during the count.
    const auto file = writeConstantWav(scratch, "long.wav", 44100, 2, 44100 * 30, 0.25f);
    // The buffers are made once for the largest block and passed as raw pointers, so the test
    // itself allocates nothing inside the counted loop.
    std::vector<std::vector<float>> outputs(2, std::vector<float>(2048));
    float* pointers[2] = {outputs[0].data(), outputs[1].data()};
    for (const double rate : {44100.0, 48000.0, 96000.0, 192000.0})
        for (const int block : {32, 64, 128, 256, 512, 1024, 2048})
        {
            SCOPED_TRACE(juce::String(rate) + " Hz, " + juce::String(block));
            EngineRig rig(rate, block);
            auto* samples = rig.engine->getSamplePlayer();
            samples->setSampleData(vxtest::constantSample(2, 480000, 24000, 0.5f));
            samples->start();
            auto* preview = rig.engine->getPreviewPlayer();
            preview->setFile(file);
            ASSERT_TRUE(preview->hasFile());
            preview->start();
            std::size_t allocations = 0;
            {
                // Loading and starting are done before counting begins. The result is copied out
                // so that the checks run outside the scope and their own allocations are not
                // counted.
                vxtest::ScopedAllocationCount count;
                for (int i = 0; i < 500; ++i)
                    rig.device->renderInto(pointers, 2, block);
                allocations = count.count();
            }
            EXPECT_EQ(allocations, 0u);
            // A player that had stopped could pass without doing any work, so the test also
            // requires that the sample still plays and that a signal was measured.
            EXPECT_TRUE(samples->isPlaying());
            EXPECT_GT(rig.engine->getPeakLevel(0), -60.0f);
            samples->stop();
            preview->stop();
        }
}
