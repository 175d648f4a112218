#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>
#include <vector>

#include "common/DataCenter/AudioBuffer.h"
#include "common/DataCenter/AudioBufferIdManager.h"
#include "common/DataCenter/SampleData.h"

TEST(AudioBuffer, NewBufferIsEmptyStereoAt48kWithAGuardFrameRule)
{
    AudioBuffer buffer;
    EXPECT_EQ(buffer.getNumChannels(), 2);
    EXPECT_EQ(buffer.getNumSamples(), 0);
    EXPECT_EQ(buffer.getNumPublicSamples(), 0);
    EXPECT_EQ(buffer.getSampleRate(), 48000.0);
    EXPECT_EQ(buffer.getReadPointer(0), nullptr);

    buffer.setSize(1, 1, 24000.0);
    EXPECT_EQ(buffer.getNumPublicSamples(), 0);
    buffer.setSize(1, 10, 24000.0);
    EXPECT_EQ(buffer.getNumPublicSamples(), 9);
    EXPECT_NE(buffer.getReadPointer(0, 9), nullptr);
    EXPECT_EQ(buffer.getReadPointer(1), nullptr);
    EXPECT_EQ(buffer.getReadPointer(0, 10), nullptr);
    EXPECT_EQ(buffer.getWritePointer(-1), nullptr);
}

TEST(AudioBuffer, EveryContentChangeTakesANewIdAndACopyKeepsIt)
{
    AudioBuffer buffer;
    std::set<int> ids{buffer.getId()};
    const auto expectNewId = [&](const char* step)
    { EXPECT_TRUE(ids.insert(buffer.getId()).second) << step; };
    buffer.setSize(2, 100, 48000.0);
    expectNewId("setSize");
    buffer.modified();
    expectNewId("modified");
    buffer.clearAudioBuffer();
    expectNewId("clearAudioBuffer");

    const AudioBuffer copy(buffer);
    EXPECT_EQ(copy.getId(), buffer.getId());
    AudioBuffer assigned;
    assigned = buffer;
    EXPECT_EQ(assigned.getId(), buffer.getId());
    EXPECT_EQ(assigned.getNumSamples(), 100);
}

/** The copy counter that shows an operation copies no audio must see every
    road by which samples are copied, SampleData's among them. */
TEST(AudioBuffer, EveryCopyRoadCountsItsAudioBytes)
{
    constexpr std::uint64_t kBytes = 2 * 1000 * sizeof(float);
    AudioBuffer source;
    source.setSize(2, 1000, 48000.0);
    SampleData sample;
    sample.setSize(2, 1000, 48000.0);
    const float* channels[] = {source.getReadPointer(0), source.getReadPointer(1)};
    struct Road
    {
        const char* name;
        std::function<void()> copy;
        std::uint64_t bytes;
    };
    const Road roads[] = {
        {"from channels", [&] { const AudioBuffer made(channels, 2, 1000, 48000.0); }, kBytes},
        {"copy construction", [&] { const AudioBuffer made(source); }, kBytes},
        {"assignment",
         [&]
         {
             AudioBuffer target;
             target = source;
         },
         kBytes},
        {"assign",
         [&]
         {
             AudioBuffer target;
             target.assign(source);
         },
         kBytes},
        {"sample copy construction", [&] { const SampleData made(sample); }, kBytes},
        {"sample assignment",
         [&]
         {
             SampleData target;
             target = sample;
         },
         kBytes},
        {"sample assignment of the same audio",
         [&]
         {
             SampleData target(sample);
             const auto before = AudioBuffer::getCopiedAudioBytes();
             target.setParameter(SampleData::kLevel, 90);
             sample = target;
             EXPECT_EQ(AudioBuffer::getCopiedAudioBytes(), before) << "parameters only";
         },
         kBytes},
        {"swap", [&] { source.swapAudio(sample); }, 0},
    };
    for (const auto& road : roads)
    {
        const auto before = AudioBuffer::getCopiedAudioBytes();
        road.copy();
        EXPECT_EQ(AudioBuffer::getCopiedAudioBytes() - before, road.bytes) << road.name;
    }
}

TEST(AudioBuffer, IdsAreUniqueWithoutTheSingletonAndAcrossThreads)
{
    ASSERT_EQ(AudioBufferIdManager::sm_pInstance, nullptr);
    const AudioBuffer a;
    const AudioBuffer b;
    EXPECT_NE(a.getId(), b.getId());

    auto* manager = AudioBufferIdManager::CreateInstance();
    const int fromManager = manager->getNextId();
    const AudioBuffer c;
    EXPECT_NE(fromManager, c.getId());
    EXPECT_NE(fromManager, b.getId());
    AudioBufferIdManager::DestroyInstance();

    constexpr int perThread = 20000;
    std::vector<std::vector<int>> taken(4);
    std::vector<std::thread> threads;
    for (auto& list : taken)
        threads.emplace_back(
            [&list]
            {
                for (int i = 0; i < perThread; ++i)
                    list.push_back(AudioBuffer::getNextId());
            });
    for (auto& thread : threads)
        thread.join();
    std::set<int> all;
    for (const auto& list : taken)
        all.insert(list.begin(), list.end());
    EXPECT_EQ(all.size(), taken.size() * perThread);
}

TEST(AudioBuffer, NewFramesAreAlwaysZero)
{
    AudioBuffer buffer;
    buffer.setSize(2, 64, 48000.0);
    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill(buffer.getWritePointer(channel), 0.5f, 64);
    buffer.modified();

    // Same size without keeping content: must not hand back the old samples.
    buffer.setSize(2, 64, 48000.0, false, false);
    EXPECT_EQ(buffer.getReadPointer(1)[63], 0.0f);

    juce::FloatVectorOperations::fill(buffer.getWritePointer(0), 0.25f, 64);
    buffer.setSize(2, 200, 12000.0, true, false);
    EXPECT_EQ(buffer.getReadPointer(0)[63], 0.25f);
    for (int frame = 64; frame < 200; ++frame)
        ASSERT_EQ(buffer.getReadPointer(0)[frame], 0.0f) << frame;
    EXPECT_EQ(buffer.getSampleRate(), 12000.0);

    juce::FloatVectorOperations::fill(buffer.getWritePointer(1), 0.125f, 200);
    buffer.setSize(2, 150, 48000.0, false, false);
    for (int channel = 0; channel < 2; ++channel)
        for (int frame = 0; frame < 150; ++frame)
            ASSERT_EQ(buffer.getReadPointer(channel)[frame], 0.0f) << frame;

    // A write through an earlier pointer is cleared too.
    float* stale = buffer.getWritePointer(1);
    buffer.clearAudioBuffer();
    stale[5] = 0.75f;
    buffer.clearAudioBuffer();
    EXPECT_EQ(buffer.getReadPointer(1)[5], 0.0f);
}

TEST(AudioBuffer, ConstructsFromChannelPointers)
{
    const float left[3] = {0.1f, 0.2f, 0.3f};
    const float right[3] = {-0.1f, -0.2f, -0.3f};
    const float* channels[2] = {left, right};
    const AudioBuffer buffer(channels, 2, 3, 6000.0);
    EXPECT_EQ(buffer.getNumSamples(), 3);
    EXPECT_EQ(buffer.getSampleRate(), 6000.0);
    EXPECT_EQ(buffer.getReadPointer(1)[2], -0.3f);
}
