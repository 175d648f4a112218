/*
 * Tests the sample player by calling its process() directly, with no audio device, and comparing
 * the rendered floats with exact values. A test hands the player a sample, may set a position or a
 * selection, starts it and renders blocks; in a ramp sample a value is the number of its frame, so
 * the output shows which frames were played. Where messages matter, a listener is registered and
 * the posted messages are pumped before they are looked at. The last two tests count copied bytes,
 * allocations and releases, to hold the rule that the audio is shared with the player and not
 * copied on the way.
 */
#include <gtest/gtest.h>

#include "common/AudioEngine/SamplePlayer.h"
#include "common/DataCenter/SampleOperator.h"
#include "common/GUI/Model/WaveSelectedStatus.h"
#include "tests/AudioEngine/AllocationCounter.h"
#include "tests/AudioEngine/EngineTestSupport.h"
#include "tests/Core/MessageTestSupport.h"

namespace
{
// Renders one block of n frames in stereo and returns one side of it. The position stays in the
// player, so a second call goes on where the first one ended.
std::vector<float> renderChannel(SamplePlayer& player, int n, int channel = 0)
{
    // Filled with 9 and not 0, so that frames process() leaves unwritten do not pass for silence.
    std::vector<std::vector<float>> out(2, std::vector<float>(static_cast<size_t>(n), 9.0f));
    float* pointers[2] = {out[0].data(), out[1].data()};
    player.process(pointers, 2, n);
    return out[static_cast<size_t>(channel)];
}

std::vector<float> ramp(int n)
{
    std::vector<float> v;
    for (int i = 0; i < n; ++i)
        v.push_back(static_cast<float>(i));
    return v;
}

using Frames = std::vector<float>;
} // namespace

TEST(SamplePlayer, RendersTheRangeAsTheParametersSay)
{
    struct Case
    {
        const char* what;
        bool loop;
        bool reverse;
        int startPosition;
        int block;
        Frames expected;
        bool playingAfter;
        int positionAfter;
    };
    // The range is 0 to 4 at 24000 Hz and each source frame comes out twice, so a block of 16
    // covers 8 source frames. Forwards the end is exclusive: 0 to 3 sound, then silence or a wrap
    // to 0. Reversed from 4, frame 4 sounds once, but the wrap goes to 3: the frames are 4 3 2 1 0
    // 3 2 1, and position 0 is next. Reversed without a loop the player stops after 0 and rests at
    // 3.
    const Case cases[] = {
        {"once", false, false, 0, 16, {0, 0, 1, 1, 2, 2, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0}, false, 0},
        {"looped", true, false, 0, 16, {0, 0, 1, 1, 2, 2, 3, 3, 0, 0, 1, 1, 2, 2, 3, 3}, true, 0},
        {"reversed, looped, from the end",
         true,
         true,
         4,
         16,
         {4, 4, 3, 3, 2, 2, 1, 1, 0, 0, 3, 3, 2, 2, 1, 1},
         true,
         0},
        {"reversed once", false, true, 4, 16, {4, 4, 3, 3, 2, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}, false, 3},
        {"a position beyond the end starts at the start",
         false,
         false,
         7,
         8,
         {0, 0, 1, 1, 2, 2, 3, 3},
         false,
         0},
        {"a block not a multiple of 8 is silent", false, false, 2, 12, Frames(12, 0.0f), true, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        vxtest::ScopedMessageEngine messages;
        vxtest::RecordingListener listener;
        messages.engine.addListener(&listener);
        SamplePlayer player;
        // The ramp is longer than the range, so a player running past the end would show it by the
        // higher values.
        player.setSampleData(vxtest::makeSample({ramp(8)}, 24000, 0, 4, c.loop, c.reverse));
        player.setCurrentPosition(c.startPosition);
        player.start();
        EXPECT_EQ(renderChannel(player, c.block, 0), c.expected);
        EXPECT_EQ(player.isPlaying(), c.playingAfter);
        EXPECT_EQ(player.getCurrentPosition(), c.positionAfter);
        // Called twice on purpose: reaching the end owes the listeners one stop, and the second
        // call must not post another. While the player still plays, neither call posts one.
        player.deliverEndStop();
        player.deliverEndStop();
        vxtest::pumpPostedMessages();
        EXPECT_EQ(listener.count(MessageSamplePlayerStarted), 1);
        EXPECT_EQ(listener.count(MessageSamplePlayerStopped), c.playingAfter ? 0 : 1);
        messages.engine.removeListener(&listener);
    }
}

TEST(SamplePlayer, TakesOnlyPlayableRatesAndStereoGoesToBothSides)
{
    SamplePlayer player;
    // The opposite signs make a swap or a mix of the two sides visible.
    player.setSampleData(vxtest::makeSample({Frames(16, 0.5f), Frames(16, -0.5f)}, 48000, 0, 15, true));
    player.start();
    EXPECT_EQ(renderChannel(player, 8, 0), Frames(8, 0.5f));
    EXPECT_EQ(renderChannel(player, 8, 1), Frames(8, -0.5f));

    // Another rate empties the player: it plays silence rather than the old sample.
    player.setSampleData(vxtest::makeSample({Frames(16, 0.25f)}, 44100, 0, 15, true));
    EXPECT_EQ(renderChannel(player, 8, 0), Frames(8, 0.0f));
    EXPECT_TRUE(player.isPlaying()); // an empty sample keeps "playing"

    for (const double rate : {6000.0, 12000.0, 24000.0, 48000.0})
        EXPECT_TRUE(SamplePlayer::isPlayableRate(rate));
    for (const double rate : {8000.0, 44100.0, 96000.0})
        EXPECT_FALSE(SamplePlayer::isPlayableRate(rate));
}

TEST(SamplePlayer, AnEmptyRangeStopsAtOnceBothWays)
{
    for (const bool reverse : {false, true})
    {
        SamplePlayer player;
        // Start and end are both 0 and the loop is on. A wrap would find no frame to play, so the
        // player has to stop in its first block instead.
        player.setSampleData(vxtest::makeSample({ramp(8)}, 48000, 0, 0, true, reverse));
        player.start();
        EXPECT_EQ(renderChannel(player, 8), Frames(8, 0.0f));
        EXPECT_FALSE(player.isPlaying());
        EXPECT_EQ(player.getCurrentPosition(), 0);
    }
}

TEST(SamplePlayer, TheSelectionRangeReplacesThePoints)
{
    SamplePlayer player;
    player.setSampleData(vxtest::makeSample({ramp(16)}, 48000, 0, 15, true));
    player.setPlaySelectedRange(4, 6);
    player.setPlaySelected(true);
    player.setCurrentPosition(4);
    player.start();
    // The end of a selection is exclusive too: 4 to 6 sounds 4 and 5, once each at 48000 Hz.
    EXPECT_EQ(renderChannel(player, 8), (Frames{4, 5, 4, 5, 4, 5, 4, 5}));
}

TEST(SamplePlayer, PeaksAreHeldAndReset)
{
    SamplePlayer player;
    player.setSampleData(vxtest::makeSample({Frames(16, 0.5f)}, 48000, 0, 15, true));
    player.start();
    renderChannel(player, 8);
    // A level of 0.5 is 20 * log10(0.5), about -6.02 dB. Reading the peak resets it, so the second
    // read gives the floor of -60, as does channel 2, which a stereo player does not have.
    EXPECT_NEAR(player.getPeakLevel(0), -6.0f, 0.6f);
    EXPECT_EQ(player.getPeakLevel(0), -60.0f);
    EXPECT_EQ(player.getPeakLevel(2), -60.0f);
}

TEST(SamplePlayer, AStopAtTheEndIsDeliveredBeforeTheNextStart)
{
    vxtest::ScopedMessageEngine messages;
    vxtest::RecordingListener listener;
    messages.engine.addListener(&listener);
    SamplePlayer player;
    player.setSampleData(vxtest::makeSample({ramp(8)}, 48000, 0, 4));
    player.start();
    renderChannel(player, 8); // reaches the end
    // The block of 8 ran past the range of 4, so a stop is still owed. start() has to hand it out
    // first, or listeners would take the late stop for the end of the new run.
    player.start();           // at once, before the facade's timer
    vxtest::pumpPostedMessages();
    EXPECT_EQ(listener.ids, (std::vector<int>{MessageSamplePlayerStarted, MessageSamplePlayerStopped,
                                              MessageSamplePlayerStarted}));
    messages.engine.removeListener(&listener);
}

TEST(SamplePlayer, SwitchingSamplesCopiesNoAudioUnderTheLock)
{
    SamplePlayer player;
    // The counter is static and other tests may have moved it, so only its difference counts.
    const auto before = SamplePlayer::getBytesCopiedUnderLock();
    auto big = vxtest::constantSample(2, 100000, 48000, 0.1f);
    player.setSampleData(big);
    player.setSampleData(big); // same audio: parameters only
    big.setParameter(SampleData::kLoop, 0);
    player.setSampleData(big);
    player.setSampleData(vxtest::constantSample(1, 5000, 24000, 0.2f));
    player.clearSampleData();
    EXPECT_EQ(SamplePlayer::getBytesCopiedUnderLock(), before);
}

/** The player shares the sample's frames. An edit of the sample gives the
    sample frames of its own: the player goes on with the frames it started
    with, lets go of nothing on the audio thread, and plays the edit once the
    message thread hands it over. */
TEST(SamplePlayer, KeepsPlayingTheFramesItStartedWithWhileAnEditLands)
{
    const auto frames = ramp(64);
    SamplePlayer player;
    auto sample = vxtest::makeSample({frames, frames}, 48000, 0, 63, true);
    player.setSampleData(sample);
    player.start();
    EXPECT_EQ(renderChannel(player, 16), Frames(frames.begin(), frames.begin() + 16));

    const auto copiedBefore = AudioBuffer::getCopiedAudioBytes();
    WaveSelectedStatus whole(0, 63, true);
    SampleOperator::silence(&sample, &whole);
    // Two channels of 65 floats are 520 bytes. A second copy, made for the player, would double
    // that.
    EXPECT_EQ(AudioBuffer::getCopiedAudioBytes() - copiedBefore, 2u * 65u * sizeof(float))
        << "one copy, for the edited sample";
    // The ramp held 20 here. Without this check, an edit that never landed would let the rest of
    // the test pass for the wrong reason.
    ASSERT_EQ(sample.getReadPointer(0)[20], 0.0f);

    // Allocated before the counting scope opens, which is also why renderChannel() is not used
    // here: its vectors would be counted.
    std::vector<std::vector<float>> out(2, std::vector<float>(16, 9.0f));
    float* pointers[2] = {out[0].data(), out[1].data()};
    {
        vxtest::ScopedAllocationCount onTheAudioThread;
        player.process(pointers, 2, 16);
        EXPECT_EQ(onTheAudioThread.releases(), 0u);
        EXPECT_EQ(onTheAudioThread.count(), 0u);
    }
    EXPECT_EQ(out[1], Frames(frames.begin() + 16, frames.begin() + 32));

    player.setSampleData(sample);
    EXPECT_EQ(renderChannel(player, 16), Frames(16, 0.0f));
}
