/*
 * Cancels sample imports and rate conversions at chosen moments and checks that the sample they
 * were to change still equals a snapshot taken before. A ramp WAV in memory is read through a
 * stream that blocks the importer's worker inside one read, so the cancel lands at a known place
 * in the file. The test and that stream share a latch: the test waits for the first event,
 * cancels, and only then signals the second. The bytes counted from the held read onwards show how
 * soon the worker stopped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "common/Core/Utilities.h"
#include "common/DataCenter/SampleDataFsConverter.h"
#include "common/DataCenter/ThreadRunningSampleImporter.h"
#include "common/DataCenter/WaveSampleImporter.h"
#include "tests/DataCenter/SampleTestSupport.h"

using namespace sampletest;

namespace
{
// The bytes rampWave writes before the audio: 12 for RIFF and WAVE, 24 for the format chunk and 8
// for the data chunk's header. Latch offsets add it to a count of audio bytes.
constexpr int kHeaderSize = 44;

/** A mono 16-bit WAV file of a ramp. */
juce::MemoryBlock rampWave(int frames, int rate)
{
    juce::MemoryOutputStream out;
    out.write("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file, so it is 44 - 8 = 36 plus two bytes
    // a frame.
    out.writeInt(36 + frames * 2);
    out.write("WAVEfmt ", 8);
    out.writeInt(16);
    out.writeShort(1);
    out.writeShort(1);
    out.writeInt(rate);
    out.writeInt(rate * 2);
    out.writeShort(2);
    out.writeShort(16);
    out.write("data", 4);
    out.writeInt(frames * 2);
    for (int i = 0; i < frames; ++i)
        out.writeShort(static_cast<short>(i % 20000 - 10000));
    return out.getMemoryBlock();
}

/** What the test and a latching stream share; it outlives the stream, which
    the importer's reader deletes. */
struct Latch
{
    juce::WaitableEvent latched;
    juce::WaitableEvent release;
    std::atomic<juce::int64> bytesAfterLatch{0};
};

/** A stream over a file in memory that stops, once, in the read that starts
    past the first block of frames, until the test releases it. */
class LatchingStream : public juce::MemoryInputStream
{
public:
    LatchingStream(const juce::MemoryBlock& file, juce::int64 latchAt, std::shared_ptr<Latch> latch)
        : juce::MemoryInputStream(file, false), m_latchAt(latchAt), m_latch(std::move(latch))
    {
    }

    int read(void* buffer, int bytes) override
    {
        // The position is tested before the read, so a read that only crosses the offset goes
        // through and the next one is held. The flag is set before the wait, which lets later
        // reads pass.
        if (!m_latchedOnce && getPosition() >= m_latchAt)
        {
            m_latchedOnce = true;
            m_latch->latched.signal();
            m_latch->release.wait(-1);
        }
        const int got = juce::MemoryInputStream::read(buffer, bytes);
        // The held read counts as well, so the total covers everything handed out after the
        // cancel.
        if (m_latchedOnce)
            m_latch->bytesAfterLatch += got;
        return got;
    }

private:
    const juce::int64 m_latchAt;
    std::shared_ptr<Latch> m_latch;
    bool m_latchedOnce = false;
};

/** An importer that is cancelled from another thread as its conversion starts. */
class CancelledWhileConverting : public ThreadRunningSampleImporter
{
public:
    using ThreadRunningSampleImporter::ThreadRunningSampleImporter;
    // The worker calls the override below, so it has to end while this part of the object still
    // exists; the base destructor would be too late.
    ~CancelledWhileConverting() override { cancelAndJoin(); }

protected:
    void conversionStarting() override
    {
        // Joining makes sure the cancel has been made before the conversion goes on, though it
        // comes from another thread.
        std::thread([this] { cancel(); }).join();
    }
};

SampleData tone(double frequency, double rate, double seconds)
{
    return makeSample(
        1, static_cast<int>(rate * seconds), rate,
        [=](int, int i)
        { return static_cast<float>(0.5 * std::sin(2.0 * 3.14159265358979 * frequency * i / rate)); });
}

/** Waits, generously, for the worker to end. */
bool waitUntilEnded(ThreadRunningAction& action)
{
    // At most 6000 sleeps of 10 ms, about a minute; after that the caller's assertion fails
    // instead of the test hanging.
    for (int i = 0; i < 6000 && action.isThreadRunning(); ++i)
        juce::Thread::sleep(10);
    return !action.isThreadRunning();
}
} // namespace

TEST(SampleImportCancel, AStreamHeldInItsSecondBlockEndsCancelledWithinThatBlock)
{
    // One second of mono 16-bit audio, 96000 bytes, a quarter of the file's audio; the first read
    // starting at byte 96044 or later is held.
    const int blockBytes = 48000 * 2;
    const auto data = rampWave(48000 * 4, 48000);
    auto latch = std::make_shared<Latch>();
    auto stream = std::make_unique<LatchingStream>(data, kHeaderSize + blockBytes, latch);
    auto target = makeSample(2, 100, 12000, [](int, int i) { return 0.001f * static_cast<float>(i); });
    const Snapshot before(target);
    {
        ThreadRunningSampleImporter importer(&target,
                                             std::make_unique<WaveSampleImporter>(std::move(stream)));
        importer.start();
        ASSERT_TRUE(latch->latched.wait(60000));
        // Cancel before release: the worker is still inside the read, so the cancel is already in
        // place when the read returns.
        importer.cancel();
        latch->release.signal();
        ASSERT_TRUE(waitUntilEnded(importer));
        EXPECT_TRUE(importer.isFinished());
        EXPECT_FALSE(importer.isImported());
        EXPECT_EQ(importer.getCurrentStatusText(),
                  getLocalizedString("ThreadRunningSampleImporter_Canceled"));
        EXPECT_LE(latch->bytesAfterLatch.load(), blockBytes);
    }
    EXPECT_TRUE(Snapshot(target) == before);
}

TEST(SampleImportCancel, AStreamHeldWhileItIsConvertedEndsCancelledWithinOneBlock)
{
    // These rates are converted as they are read: the cancel lands with the
    // file half read and the conversion half done.
    for (int rate : {44100, 96000})
    {
        const auto data = rampWave(rate * 4, rate);
        auto latch = std::make_shared<Latch>();
        // Two of the four seconds, at two bytes a frame: for 44100 Hz the latch is at 44 + 176400
        // = 176444.
        auto stream = std::make_unique<LatchingStream>(data, kHeaderSize + rate * 2 * 2, latch);
        auto target = makeSample(2, 100, 12000, [](int, int i) { return 0.001f * static_cast<float>(i); });
        const Snapshot before(target);
        {
            ThreadRunningSampleImporter importer(&target,
                                                 std::make_unique<WaveSampleImporter>(std::move(stream)));
            importer.start();
            ASSERT_TRUE(latch->latched.wait(60000)) << rate;
            importer.cancel();
            latch->release.signal();
            ASSERT_TRUE(waitUntilEnded(importer)) << rate;
            EXPECT_TRUE(importer.isFinished()) << rate;
            EXPECT_FALSE(importer.isImported()) << rate;
            EXPECT_EQ(importer.getCurrentStatusText(),
                      getLocalizedString("ThreadRunningSampleImporter_Canceled"))
                << rate;
            EXPECT_LE(latch->bytesAfterLatch.load(), SampleImporter::kBlockFrames * 2) << rate;
        }
        EXPECT_TRUE(Snapshot(target) == before) << rate;
    }
}

TEST(SampleImportCancel, ACancelDuringTheConversionLeavesTheTarget)
{
    const auto file = juce::File::createTempFile(".wav");
    const auto data = rampWave(44100 * 4, 44100);
    ASSERT_TRUE(file.replaceWithData(data.getData(), data.getSize()));
    auto target = makeSample(1, 100, 24000, [](int, int i) { return 0.001f * static_cast<float>(i); });
    const Snapshot before(target);
    {
        CancelledWhileConverting importer(&target, file);
        importer.start();
        ASSERT_TRUE(waitUntilEnded(importer));
        EXPECT_TRUE(importer.isFinished());
        EXPECT_FALSE(importer.isImported());
        EXPECT_EQ(importer.getCurrentStatusText(),
                  getLocalizedString("ThreadRunningSampleImporter_Canceled"));
    }
    EXPECT_TRUE(Snapshot(target) == before);
    file.deleteFile();
}

TEST(SampleDataFsConverter, CancelFromAnotherThreadLeavesTheSampleAsItWas)
{
    // A cancel made on another thread before the conversion starts.
    {
        auto sample = tone(1000, 44100, 1.0);
        const Snapshot before(sample);
        SampleDataFsConverter converter;
        std::thread([&] { converter.cancel(); }).join();
        // The cancel must survive until execute starts; a converter that cleared it on entry would
        // return 0 here.
        EXPECT_EQ(converter.execute(&sample, 48000), 1);
        EXPECT_TRUE(Snapshot(sample) == before);
    }
    // A cancel racing the conversion: either it landed and nothing changed, or
    // the conversion had already finished whole.
    for (double to : {48000.0, 24000.0})
    {
        auto sample = tone(1000, to == 48000.0 ? 44100 : 12000, 20.0);
        const Snapshot before(sample);
        // Worked out before the conversion, which replaces the frame count and rate it reads. From
        // 44100 to 48000 the truncated product gets one more frame; from 12000 to 24000 the count
        // just doubles.
        const int expectedFrames =
            static_cast<int>(sample.getNumSamples() * to / sample.getSampleRate()) + (to == 48000.0 ? 1 : 0);
        SampleDataFsConverter converter;
        std::thread canceller([&] { converter.cancel(); });
        const int result = converter.execute(&sample, to);
        canceller.join();
        if (result == 1)
            EXPECT_TRUE(Snapshot(sample) == before);
        else
        {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(sample.getNumSamples(), expectedFrames);
        }
    }
}
