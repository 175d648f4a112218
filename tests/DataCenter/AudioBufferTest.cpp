/*
 * Checks the storage rules of AudioBuffer: copies share their frames until one is written, each
 * content change takes a new id, and new frames read as zero. Most tests watch sharing from
 * outside, by comparing channel pointers, by asking isSharingFrames(), or by reading a static
 * counter of copied audio bytes before and after an operation. Code that writes through a pointer
 * calls modified() afterwards, and the tests follow that order. One test draws ids from several
 * threads, with and without the id manager singleton.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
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

    // The last frame is a guard frame that the public count leaves out, so 1 frame gives 0 and 10
    // give 9. An empty buffer gives 0 and not -1.
    buffer.setSize(1, 1, 24000.0);
    EXPECT_EQ(buffer.getNumPublicSamples(), 0);
    buffer.setSize(1, 10, 24000.0);
    EXPECT_EQ(buffer.getNumPublicSamples(), 9);
    // The guard frame at index 9 can still be reached by pointer. The first frame behind it, and a
    // channel that does not exist, give null.
    EXPECT_NE(buffer.getReadPointer(0, 9), nullptr);
    EXPECT_EQ(buffer.getReadPointer(1), nullptr);
    EXPECT_EQ(buffer.getReadPointer(0, 10), nullptr);
    EXPECT_EQ(buffer.getWritePointer(-1), nullptr);
}

TEST(AudioBuffer, EveryContentChangeTakesANewIdAndACopyKeepsIt)
{
    AudioBuffer buffer;
    // Holds the ids seen so far. An insert that adds nothing means an id came back, so each step
    // is compared with all earlier ones and not just with the last.
    std::set<int> ids{buffer.getId()};
    const auto expectNewId = [&](const char* step)
    { EXPECT_TRUE(ids.insert(buffer.getId()).second) << step; };
    buffer.setSize(2, 100, 48000.0);
    expectNewId("setSize");
    buffer.modified();
    expectNewId("modified");
    buffer.clearAudioBuffer();
    expectNewId("clearAudioBuffer");

    // A copy has the same content and therefore the same id, which lets an id stand for content.
    const AudioBuffer copy(buffer);
    EXPECT_EQ(copy.getId(), buffer.getId());
    AudioBuffer assigned;
    assigned = buffer;
    EXPECT_EQ(assigned.getId(), buffer.getId());
    EXPECT_EQ(assigned.getNumSamples(), 100);
}

/** The copy counter that shows an operation copies no audio must see every
    road by which samples are copied, SampleData's among them: copies share
    their frames, and only the first write to shared frames copies them. */
TEST(AudioBuffer, EveryCopyRoadCountsItsAudioBytes)
{
    // Two channels of 1000 floats, 8000 bytes where a float has four.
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
        {"copy construction", [&] { const AudioBuffer made(source); }, 0},
        {"assignment",
         [&]
         {
             AudioBuffer target;
             target = source;
         },
         0},
        {"assign",
         [&]
         {
             AudioBuffer target;
             target.assign(source);
         },
         0},
        {"sample copy construction", [&] { const SampleData made(sample); }, 0},
        {"sample assignment",
         [&]
         {
             SampleData target;
             target = sample;
         },
         0},
        {"a write to shared frames",
         [&]
         {
             // The first write pointer asked for separates both channels at once. The second finds
             // the frames held alone, so the total is one full copy and not two.
             AudioBuffer target(source);
             target.getWritePointer(1)[3] = 0.5f;
             target.getWritePointer(0)[3] = 0.5f;
             target.modified();
         },
         kBytes},
        {"a write to frames held alone",
         [&]
         {
             AudioBuffer target;
             target.setSize(2, 1000, 48000.0);
             target.getWritePointer(1)[3] = 0.5f;
             target.modified();
         },
         0},
        {"a resize that keeps shared frames",
         [&]
         {
             // Only the 500 frames that are kept are copied out of 1000, which is half the bytes.
             SampleData target(sample);
             target.setSize(2, 500, 48000.0, true);
         },
         kBytes / 2},
        {"a resize or clear that drops shared frames",
         [&]
         {
             // The old content is not wanted here, so the shared frames are let go and zeroed ones
             // taken without a copy.
             AudioBuffer target(source);
             target.setSize(2, 1000, 24000.0);
             AudioBuffer cleared(source);
             cleared.clearAudioBuffer();
         },
         0},
        {"swap", [&] { source.swapAudio(sample); }, 0},
    };
    for (const auto& road : roads)
    {
        // The counter is shared by all buffers and keeps growing, so only the difference around
        // one road says anything.
        const auto before = AudioBuffer::getCopiedAudioBytes();
        road.copy();
        EXPECT_EQ(AudioBuffer::getCopiedAudioBytes() - before, road.bytes) << road.name;
    }
}

/** Whoever fills a buffer it holds alone writes into the frames that stay:
    the pointers stay put and nothing is copied. */
TEST(AudioBuffer, ABufferHeldAloneIsWrittenInPlace)
{
    AudioBuffer buffer;
    buffer.setSize(2, 4096, 44100.0);
    const auto before = AudioBuffer::getCopiedAudioBytes();
    float* first = buffer.getWritePointer(0);
    first[10] = 0.25f;
    // The same address from a second request shows that no new frames were made in between.
    EXPECT_EQ(buffer.getWritePointer(0), first);
    EXPECT_EQ(buffer.getWritePointer(1, 100), buffer.getReadPointer(1, 100));
    buffer.modified();

    AudioBuffer moved;
    // The swap hands over the frames themselves, so the pointer taken from the first buffer now
    // belongs to the new one, and writing through it needs no copy.
    moved.swapAudio(buffer);
    EXPECT_EQ(moved.getReadPointer(0), first);
    EXPECT_EQ(moved.getWritePointer(0), first) << "swapped frames are held alone";
    EXPECT_EQ(AudioBuffer::getCopiedAudioBytes(), before);
    EXPECT_FALSE(moved.isSharingFrames());
}

/** Every way a buffer's content changes, on a buffer that shares its frames
    with another: the other keeps its frames, id and size. */
TEST(AudioBuffer, AnEditOfOneBufferNeverChangesAnotherThatSharedItsFrames)
{
    struct Edit
    {
        const char* name;
        std::function<void(AudioBuffer&)> apply;
    };
    // Each edit has to alter what contentOf() returns, by value or by length, because the loop
    // also checks that the edited buffer really changed.
    const Edit edits[] = {
        {"write", [](AudioBuffer& b) { juce::FloatVectorOperations::fill(b.getWritePointer(1), 0.9f, 64); }},
        {"resize keeping the content", [](AudioBuffer& b) { b.setSize(2, 32, 48000.0, true); }},
        {"resize", [](AudioBuffer& b) { b.setSize(2, 64, 48000.0); }},
        {"clear", [](AudioBuffer& b) { b.clearAudioBuffer(); }},
        {"new shape", [](AudioBuffer& b) { b.setSize(1, 100, 12000.0); }},
    };
    const auto fill = [](AudioBuffer& b)
    {
        b.setSize(2, 64, 48000.0);
        // Channel 0 runs from 0 to 0.063 and channel 1 from 0.1 to 0.163. The 0.9 of the write
        // edit and the zeros of a fresh resize therefore differ from the filled content.
        for (int channel = 0; channel < 2; ++channel)
            for (int frame = 0; frame < 64; ++frame)
                b.getWritePointer(channel)[frame] = static_cast<float>(frame + 100 * channel) / 1000.0f;
        b.modified();
    };
    const auto contentOf = [](const AudioBuffer& b)
    {
        std::vector<float> all;
        for (int channel = 0; channel < b.getNumChannels(); ++channel)
            all.insert(all.end(), b.getReadPointer(channel), b.getReadPointer(channel) + b.getNumSamples());
        return all;
    };
    for (const auto& edit : edits)
    {
        // Neither side of a shared pair is the owner, so the rule is tried with the edit on the
        // copy and on the source.
        for (const bool editTheCopy : {true, false})
        {
            SCOPED_TRACE(std::string(edit.name) +
                         (editTheCopy ? ", the copy edited" : ", the source edited"));
            AudioBuffer source;
            fill(source);
            AudioBuffer copy(source);
            // Without real sharing at this point the checks below would pass for two separate
            // buffers and prove nothing.
            ASSERT_TRUE(copy.sharesFramesWith(source));
            auto& edited = editTheCopy ? copy : source;
            auto& kept = editTheCopy ? source : copy;
            const auto keptContent = contentOf(kept);
            const int keptId = kept.getId();
            const auto editedContent = contentOf(edited);

            edit.apply(edited);
            edited.modified();
            EXPECT_FALSE(edited.sharesFramesWith(kept));
            // There were just two holders, so once the edited one has left, the other holds its
            // frames alone.
            EXPECT_FALSE(kept.isSharingFrames());
            EXPECT_EQ(contentOf(kept), keptContent);
            EXPECT_EQ(kept.getId(), keptId);
            EXPECT_NE(edited.getId(), keptId);
            EXPECT_NE(contentOf(edited), editedContent);
        }
    }
}

TEST(AudioBuffer, IdsAreUniqueWithoutTheSingletonAndAcrossThreads)
{
    ASSERT_EQ(AudioBufferIdManager::sm_pInstance, nullptr);
    const AudioBuffer a;
    const AudioBuffer b;
    EXPECT_NE(a.getId(), b.getId());

    // Ids handed out by the manager and those taken by buffers must not meet, so a buffer is made
    // while the manager exists and compared with it.
    auto* manager = AudioBufferIdManager::CreateInstance();
    const int fromManager = manager->getNextId();
    const AudioBuffer c;
    EXPECT_NE(fromManager, c.getId());
    EXPECT_NE(fromManager, b.getId());
    AudioBufferIdManager::DestroyInstance();

    constexpr int perThread = 20000;
    std::vector<std::vector<int>> taken(4);
    std::vector<std::thread> threads;
    // Each thread appends to its own list and needs no lock for it. The outer vector is not
    // resized while the threads run, so the references stay valid.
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
    // Four threads with 20000 ids each must leave 80000 different values in the set. One id given
    // twice would make it smaller.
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
    // Growing from 64 to 200 frames with the content kept leaves 0.25 in the first 64 and must
    // zero the rest.
    buffer.setSize(2, 200, 12000.0, true, false);
    EXPECT_EQ(buffer.getReadPointer(0)[63], 0.25f);
    for (int frame = 64; frame < 200; ++frame)
        ASSERT_EQ(buffer.getReadPointer(0)[frame], 0.0f) << frame;
    EXPECT_EQ(buffer.getSampleRate(), 12000.0);

    // All 200 frames of channel 1 are filled before the size shrinks to 150, so a leftover
    // anywhere in the reused range would show.
    juce::FloatVectorOperations::fill(buffer.getWritePointer(1), 0.125f, 200);
    buffer.setSize(2, 150, 48000.0, false, false);
    for (int channel = 0; channel < 2; ++channel)
        for (int frame = 0; frame < 150; ++frame)
            ASSERT_EQ(buffer.getReadPointer(channel)[frame], 0.0f) << frame;

    // A write through an earlier pointer is cleared too.
    float* stale = buffer.getWritePointer(1);
    // No modified() call reports the write between the two clears. A clear that skipped a buffer
    // it had already cleared would leave 0.75 at frame 5.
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
