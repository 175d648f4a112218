/*
 * Runs whole conversions between sources and sinks held in memory. SetAudioFiles checks the two
 * ends and picks a converter from their rates, then Process pulls blocks until the source is done
 * and returns the frames written per channel. Expected lengths come from feeding a bare converter
 * of the same class, so the tests also pin how the filter delay is removed at the start and made
 * up at the end. Pausing, cancelling, joining sources, dither and the direct copy are checked on
 * the same path.
 */
#include "library/audioconv/CAudioFileConverterPcmOutput.h"
#include "library/audioconv/CConverter176_4kHz_To_44_1kHz.h"
#include "library/audioconv/CConverter2_8MHz_To_176_4kHz_FastRolloff.h"
#include "library/audioconv/CConverter2_8MHz_To_176_4kHz_SlowRolloff.h"
#include "library/audioconv/CConverter352_8kHz_To_44_1kHz.h"
#include "library/audioconv/CConverter44_1kHz_To_48kHz.h"
#include "library/audioconv/CConverter44_1kHz_To_88_2kHz.h"
#include "library/audioconv/CConverter44_1kHz_To_96kHz.h"
#include "library/audioconv/CConverter88_2kHz_To_44_1kHz.h"
#include "tests/support/audioconv/MemoryEndpoints.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <thread>
#include <typeinfo>
#include <vector>

namespace
{
std::vector<float> Noise(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
    std::vector<float> x(n);
    for (float& v : x)
        v = dist(rng);
    return x;
}

// What a fresh converter of the pair's class makes from n inputs.
std::int64_t Outputs(std::uint32_t from, std::uint32_t to, std::int64_t n)
{
    // The result is used without a check, so callers must pass a pair that has a converter class.
    std::unique_ptr<CConverterPcmOutputDspBase> conv(
        CAudioFileConverterPcmOutput::CreateConverterByRatio(from, to, 1));
    std::vector<float> zeros(1024), out(1024 * 8 + 8);
    std::int64_t total = 0;
    for (std::int64_t done = 0; done < n;)
    {
        // Zeros and small blocks will do, because the number of outputs depends on how many inputs
        // went in, not on their values or on how they were split.
        const auto k = static_cast<std::uint32_t>(std::min<std::int64_t>(64, n - done));
        float* in[1] = {zeros.data()};
        float* o[1] = {out.data()};
        total += conv->Process(in, o, k);
        done += k;
    }
    return total;
}

// The run consumes the n source frames plus d more to push out the filter's tail, and drops what
// the first d inputs produce. For one frame at 44100 to 48000 d is 48: 49 inputs make 54 outputs,
// 48 make 53, so 1 is written. The sink's capacity caps the result.
std::int64_t ExpectedLength(std::uint32_t from, std::uint32_t to, std::int64_t n, std::int64_t sinkFrames)
{
    std::unique_ptr<CConverterPcmOutputDspBase> conv(
        CAudioFileConverterPcmOutput::CreateConverterByRatio(from, to, 1));
    const std::int64_t d = conv->GetDelayOffsetInputSamples();
    return std::min(sinkFrames, Outputs(from, to, n + d) - Outputs(from, to, d));
}

// The rows sit around the delay of 48 and the block size of 3763, where an error of one frame
// would show. The table's numbers are checked against the run and also against ExpectedLength, so
// the helper is tested too.
TEST(OfflineConverter, LengthsAndAlignmentAt44100To48000)
{
    const struct
    {
        std::int64_t n;
        std::size_t written;
    } cases[] = {{1, 1}, {20, 22}, {47, 51}, {48, 52}, {49, 53}, {3763, 4096}, {3811, 4148}, {44101, 48001}};
    for (int channels : {1, 2})
    {
        for (const auto& c : cases)
        {
            std::vector<std::vector<float>> data(static_cast<std::size_t>(channels),
                                                 Noise(static_cast<std::size_t>(c.n), 1));
            MemorySource source(44100, data);
            // The whole-number quotient drops the fraction and the added frame makes up for it: 20
            // frames give 21 + 1 = 22.
            const std::size_t capacity = static_cast<std::size_t>(c.n * 48000 / 44100) + 1;
            MemorySink sink(48000, static_cast<std::uint16_t>(channels), capacity);
            CAudioFileConverterPcmOutput conv(channels);
            ASSERT_TRUE(conv.SetAudioFiles(&source, &sink, false)) << c.n;
            EXPECT_EQ(conv.Process(), static_cast<std::int64_t>(c.written)) << c.n;
            EXPECT_EQ(sink.m_data[0].size(), c.written) << c.n;
            EXPECT_EQ(static_cast<std::int64_t>(c.written),
                      ExpectedLength(44100, 48000, c.n, static_cast<std::int64_t>(capacity)))
                << c.n;
        }
    }
}

TEST(OfflineConverter, ImpulsesLandOnTheirOutputs)
{
    std::vector<float> x(1000, 0.0f);
    // Position 99 is chosen to land exactly on an output. The first 53 outputs are dropped, so
    // written frame 107 is the converter's output 160, which sits on input 147, and 147 - 48 = 99.
    // The impulse therefore comes through at full height.
    x[99] = 0.5f;
    MemorySource source(44100, {x});
    MemorySink sink(48000, 1);
    CAudioFileConverterPcmOutput conv(1);
    ASSERT_TRUE(conv.SetAudioFiles(&source, &sink, false));
    conv.Process();
    EXPECT_NEAR(sink.m_data[0][107], 0.5f, 1e-6);

    // A source shorter than the delay is converted, not silenced, and keeps its timing.
    std::vector<float> shortSound(20, 0.0f);
    // Here no output falls exactly on the impulse. Written frame 10 is output 63, which lies at
    // input 63 x 147 / 160 - 48 = 9.88, close enough to 10 to be the peak but slightly lower,
    // hence the limit of 0.9.
    shortSound[10] = 0.5f;
    MemorySource shortSource(44100, {shortSound});
    MemorySink shortSink(48000, 1, 20 * 48000 / 44100 + 1);
    CAudioFileConverterPcmOutput shortConv(1);
    ASSERT_TRUE(shortConv.SetAudioFiles(&shortSource, &shortSink, false));
    EXPECT_EQ(shortConv.Process(), 22);
    const auto& y = shortSink.m_data[0];
    const auto peak =
        std::max_element(y.begin(), y.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    EXPECT_EQ(peak - y.begin(), 10);
    EXPECT_GE(*peak, 0.9f * 0.5f);
}

// A class serves any pair with its ratio, not just the rates in its name: 48000 to 96000 runs on
// the 44100 to 88200 class. The block sizes aim at 4096 outputs, so 4096 x 147 / 160 gives 3763
// inputs, with 8192 inputs as the ceiling for the downward ratios.
TEST(OfflineConverter, PairTable)
{
    const struct
    {
        std::uint32_t from, to;
        int mode; // -2: a mode chosen by ratio
        const std::type_info* type;
        std::uint32_t block;
    } rows[] = {
        {44100, 48000, 1, &typeid(CConverter44_1kHz_To_48kHz), 3763},
        {48000, 96000, 9, &typeid(CConverter44_1kHz_To_88_2kHz), 2048},
        {22050, 48000, -2, &typeid(CConverter44_1kHz_To_96kHz), 1881},
        {96000, 48000, 19, &typeid(CConverter88_2kHz_To_44_1kHz), 8192},
        {48000, 24000, -2, &typeid(CConverter88_2kHz_To_44_1kHz), 8192},
        {48000, 12000, -2, &typeid(CConverter176_4kHz_To_44_1kHz), 8192},
        {24000, 12000, -2, &typeid(CConverter88_2kHz_To_44_1kHz), 8192},
        {12000, 6000, -2, &typeid(CConverter88_2kHz_To_44_1kHz), 8192},
        {24000, 6000, -2, &typeid(CConverter176_4kHz_To_44_1kHz), 8192},
        {48000, 6000, -2, &typeid(CConverter352_8kHz_To_44_1kHz), 8192},
    };
    for (const auto& row : rows)
    {
        const std::int64_t n = 5000;
        MemorySource source(row.from, {Noise(n, 2)});
        const std::size_t capacity = static_cast<std::size_t>(n * row.to / row.from) + 1;
        MemorySink sink(row.to, 1, capacity);
        CAudioFileConverterPcmOutput conv(1);
        ASSERT_TRUE(conv.SetAudioFiles(&source, &sink, false)) << row.from << "->" << row.to;
        if (row.mode >= 0)
            EXPECT_EQ(conv.GetCurrentModeIndex(), row.mode);
        else
            EXPECT_GE(conv.GetCurrentModeIndex(), CAudioFileConverterPcmOutput::kFirstRatioMode);
        // typeid on the object gives its actual class. The assertion on SetAudioFiles has to come
        // first, as typeid throws on a null pointer.
        EXPECT_EQ(typeid(*conv.GetConverter()), *row.type) << row.from << "->" << row.to;
        EXPECT_EQ(conv.GetBlockSize(), row.block) << row.from << "->" << row.to;
        EXPECT_EQ(conv.Process(), ExpectedLength(row.from, row.to, n, static_cast<std::int64_t>(capacity)))
            << row.from << "->" << row.to;
    }

    // 44100 -> 6000 (20/147) has no class: refused, nothing written.
    MemorySource source(44100, {Noise(1000, 3)});
    MemorySink sink(6000, 1);
    CAudioFileConverterPcmOutput conv(1);
    EXPECT_FALSE(conv.SetAudioFiles(&source, &sink, false));
    EXPECT_EQ(conv.Process(), 0);
    EXPECT_TRUE(sink.m_data[0].empty());
    // A zero rate on either side and a pair outside the fixed list give -1 or null rather than an
    // error. 22050 to 48000 has no fixed mode, yet the table above converts it by its ratio.
    EXPECT_EQ(CAudioFileConverterPcmOutput::GetModeIndex(0, 48000), -1);
    EXPECT_EQ(CAudioFileConverterPcmOutput::CreateConverterByRatio(48000, 0, 1), nullptr);
    EXPECT_EQ(CAudioFileConverterPcmOutput::GetConvertModeIndex(22050, 48000), -1);
    EXPECT_EQ(CAudioFileConverterPcmOutput::GetConvertModeIndex(11289600, 48000), 49);
}

// The three filter types share mode 40 and differ only in the converter class, so the mode index
// alone does not tell which filter is running.
TEST(OfflineConverter, OneBitPairsByFilterType)
{
    MemorySource source(2822400, {Noise(20000, 4)});
    MemorySink sink(176400, 1);
    const std::type_info* types[] = {&typeid(CConverter2_8MHz_To_176_4kHz_FastRolloff),
                                     &typeid(CConverter2_8MHz_To_176_4kHz_SlowRolloff),
                                     &typeid(CConverter2_8MHz_To_176_4kHz)};
    CAudioFileConverterPcmOutput conv(1);
    for (int type = 0; type < 3; ++type)
    {
        EXPECT_EQ(conv.SetDsdOutbandFilterType(type), type);
        ASSERT_TRUE(conv.SetAudioFiles(&source, &sink, false)) << type;
        EXPECT_EQ(conv.GetCurrentModeIndex(), 40);
        EXPECT_EQ(typeid(*conv.GetConverter()), *types[type]);
    }
    // A type change deletes the converter; an unknown type is refused.
    conv.SetDsdOutbandFilterType(3);
    EXPECT_EQ(conv.GetConverter(), nullptr);
    EXPECT_EQ(conv.GetCurrentModeIndex(), -1);
    EXPECT_FALSE(conv.SetAudioFiles(&source, &sink, false));
    EXPECT_EQ(conv.Process(), 0);
}

// Refused are a source with three channels, a sink with three, a stereo sink on a mono converter
// and a null source. The converter's own channel count is cut to 2 instead.
TEST(OfflineConverter, ChannelCountsAreChecked)
{
    MemorySource three(44100, {Noise(100, 1), Noise(100, 2), Noise(100, 3)});
    MemorySink sink(48000, 2);
    CAudioFileConverterPcmOutput conv(2);
    // A refused set-up after a good one leaves nothing to run.
    MemorySource stereo(44100, {Noise(100, 1), Noise(100, 2)});
    ASSERT_TRUE(conv.SetAudioFiles(&stereo, &sink, false));
    EXPECT_FALSE(conv.SetAudioFiles(&three, &sink, false));
    EXPECT_EQ(conv.Process(), 0);
    EXPECT_TRUE(sink.m_data[0].empty());
    MemorySource mono(44100, {Noise(100, 1)});
    MemorySink threeSink(48000, 3);
    EXPECT_FALSE(conv.SetAudioFiles(&mono, &threeSink, false));
    CAudioFileConverterPcmOutput monoOnly(1);
    EXPECT_FALSE(monoOnly.SetAudioFiles(&mono, &sink, false));
    EXPECT_EQ(CAudioFileConverterPcmOutput(5).GetNumChannels(), 2);
    EXPECT_FALSE(conv.SetAudioFiles(nullptr, &sink, false));
}

// The one source channel must reach both sink channels unchanged, so the two are compared exactly,
// and so are their peak levels.
TEST(OfflineConverter, MonoSourceIntoStereoSink)
{
    MemorySource mono(44100, {Noise(10000, 5)});
    MemorySink sink(48000, 2);
    CAudioFileConverterPcmOutput conv(2);
    ASSERT_TRUE(conv.SetAudioFiles(&mono, &sink, false));
    EXPECT_GT(conv.Process(), 10000);
    EXPECT_EQ(sink.m_data[0], sink.m_data[1]);
    float levels[2];
    // Starts at 1 so that the 0 checked below must have been written by the call.
    int over = 1;
    conv.GetPeakLeveldB(levels, &over);
    EXPECT_EQ(levels[0], levels[1]);
    EXPECT_LT(levels[0], 0.0f); // noise of ±0.5 with the converter's overshoot
    EXPECT_GT(levels[0], -6.5f);
    EXPECT_EQ(over, 0);
}

TEST(OfflineConverter, CancelFromAnotherThreadStopsAfterTheBlock)
{
    MemorySource source(44100, {Noise(44100, 6)});
    MemorySink sink(48000, 1);
    CAudioFileConverterPcmOutput conv(1);
    ASSERT_TRUE(conv.SetAudioFiles(&source, &sink, false));
    // Read 1 is the pre-roll, reads 2 and 3 the first two blocks; the cancel comes during read 3.
    source.m_onRead = [&](int reads)
    {
        // Joining the thread inside the read means Cancel has finished before the read returns, so
        // the outcome does not depend on timing.
        if (reads == 3)
            std::thread([&] { conv.Cancel(); }).join();
    };
    const std::int64_t written = conv.Process();
    EXPECT_EQ(source.m_reads, 3);
    // The block being read when the cancel arrives is still converted and written. That makes 48 +
    // 7526 inputs less the pre-roll, or 8244 - 53 = 8191 frames.
    EXPECT_EQ(written, Outputs(44100, 48000, 48 + 2 * 3763) - Outputs(44100, 48000, 48));
    EXPECT_EQ(static_cast<std::int64_t>(sink.m_data[0].size()), written);
}

// The same input is first converted without a stop, and the paused run must match it exactly, so a
// pause may neither lose nor repeat a sample.
TEST(OfflineConverter, PauseHoldsAndResumeGoesOn)
{
    const std::vector<float> x = Noise(30000, 7);
    MemorySource reference(44100, {x});
    MemorySink referenceSink(48000, 1);
    CAudioFileConverterPcmOutput once(1);
    ASSERT_TRUE(once.SetAudioFiles(&reference, &referenceSink, false));
    once.Process();

    MemorySource source(44100, {x});
    MemorySink sink(48000, 1);
    CAudioFileConverterPcmOutput conv(1);
    ASSERT_TRUE(conv.SetAudioFiles(&source, &sink, false));
    std::atomic<bool> paused{false};
    source.m_onRead = [&](int reads)
    {
        if (reads == 2)
        {
            conv.Pause();
            // Set after Pause, so once the main thread sees the flag the pause has already been
            // asked for.
            paused.store(true);
        }
    };
    std::thread worker([&] { conv.Process(); });
    while (!paused.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::int64_t held = source.GetCurSamplePosition();
    // Gives a worker that ignored the pause ample time to read further and move the source
    // position.
    std::this_thread::sleep_for(std::chrono::milliseconds(450));
    EXPECT_EQ(source.GetCurSamplePosition(), held);
    EXPECT_GT(conv.GetCurPositionPercent(), 0.0);
    conv.Resume();
    worker.join();
    EXPECT_EQ(sink.m_data[0], referenceSink.m_data[0]);
}

// With true as the third argument the first source ends without its tail being pushed out, and the
// second set-up goes on with the filter history and output position left behind. If either were
// reset, the output around frame 9000 of the input would differ from the joined run.
TEST(OfflineConverter, ContinuationEqualsOneRun)
{
    const std::vector<float> a = Noise(9000, 8), b = Noise(5000, 9);
    std::vector<float> joined = a;
    joined.insert(joined.end(), b.begin(), b.end());
    MemorySource whole(44100, {joined});
    MemorySink wholeSink(48000, 1);
    CAudioFileConverterPcmOutput once(1);
    ASSERT_TRUE(once.SetAudioFiles(&whole, &wholeSink, false));
    once.Process();

    MemorySource first(44100, {a}), second(44100, {b});
    MemorySink sink(48000, 1);
    CAudioFileConverterPcmOutput conv(1);
    ASSERT_TRUE(conv.SetAudioFiles(&first, &sink, true));
    conv.Process();
    ASSERT_TRUE(conv.SetAudioFiles(&second, &sink, false));
    conv.Process();
    EXPECT_EQ(sink.m_data[0], wholeSink.m_data[0]);
}

// Source and sink have the same rate and the input is silence, so the output is the dither alone.
// It stays below one 16-bit step, 1 / 32768, and is the same on both channels.
TEST(OfflineConverter, TriangularDither)
{
    const std::vector<float> zeros(3000, 0.0f);
    // The exact first values of the dither sequence. Both types and both new converters must give
    // them, so the generator has to start from the same point in each; changing its seed or
    // arithmetic means new values here.
    const float golden[4] = {5.91477328e-06f, -2.45101855e-05f, -1.12165517e-05f, 3.48044068e-06f};
    for (int type : {1, 2})
    {
        MemorySource source(48000, {zeros, zeros});
        MemorySink sink(48000, 2, std::numeric_limits<std::size_t>::max(), 16);
        CAudioFileConverterPcmOutput conv(2);
        conv.SetOutputProcessType(type);
        ASSERT_TRUE(conv.SetAudioFiles(&source, &sink, false));
        conv.Process();
        ASSERT_EQ(sink.m_data[0].size(), 3000u);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(sink.m_data[0][i], golden[i]) << type;
        for (std::size_t i = 0; i < 3000; ++i)
        {
            ASSERT_LT(std::fabs(sink.m_data[0][i]), 1.0f / 32768.0f);
            ASSERT_EQ(sink.m_data[0][i], sink.m_data[1][i]);
        }
    }
    MemorySource source(48000, {zeros});
    MemorySink floatSink(48000, 1);
    CAudioFileConverterPcmOutput conv(1);
    conv.SetOutputProcessType(1);
    ASSERT_TRUE(conv.SetAudioFiles(&source, &floatSink, false));
    conv.Process();
    // A float sink gets no dither even though the process type asks for it, so the silence stays
    // exactly zero.
    EXPECT_EQ(floatSink.m_data[0], zeros);
}

TEST(OfflineConverter, DirectModeCopiesExactly)
{
    // Float, and 16-bit on both sides (the integer path).
    std::vector<float> l = Noise(10000, 10), r = Noise(10000, 11);
    // The order matters: the samples are rounded in place on the second pass, after the float pass
    // has used them at full precision.
    for (int bits : {32, 16})
    {
        if (bits == 16)
        {
            for (std::vector<float>* v : {&l, &r})
            {
                for (float& sample : *v)
                    sample = std::round(sample * 32768.0f) / 32768.0f;
            }
        }
        MemorySource source(48000, {l, r}, static_cast<std::uint16_t>(bits));
        MemorySink sink(48000, 2, std::numeric_limits<std::size_t>::max(), static_cast<std::uint16_t>(bits));
        CAudioFileConverterPcmOutput conv(2);
        ASSERT_TRUE(conv.SetAudioFiles(&source, &sink, false));
        EXPECT_TRUE(conv.IsDirectProcessMode());
        EXPECT_EQ(conv.Process(), 10000);
        EXPECT_EQ(sink.m_data[0], l) << bits;
        EXPECT_EQ(sink.m_data[1], r) << bits;
        EXPECT_EQ(sink.m_integerWrites > 0, bits == 16);
        float levels[2];
        int over = 1;
        conv.GetPeakLeveldB(levels, &over);
        // The direct copy does not measure levels: the noise peaks near -6 dB, but 0 is reported.
        EXPECT_EQ(levels[1], 0.0f);
        EXPECT_EQ(over, 0);
    }
}

// Before any set-up the time and percentage must read 0. After the run the marker and the text
// have reached the sink, the text without its trailing spaces, and the percentage is 100.
TEST(OfflineConverter, MarkersMetadataAndSizes)
{
    MemorySource source(44100, {Noise(1000, 12)});
    source.GetMarkerPtr()->Add(0.01);
    source.GetMetaDataPtr()->GetStringPtr(0)->SetString("Title  ", -1, false);
    MemorySink sink(48000, 1);
    CAudioFileConverterPcmOutput conv(1);
    int h = 1, m = 1;
    float s = 1.0f;
    conv.GetCurTime(&h, &m, &s);
    EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(conv.GetCurPositionPercent(), 0.0);
    ASSERT_TRUE(conv.SetAudioFiles(&source, &sink, false));
    conv.Process();
    EXPECT_EQ(sink.GetMarkerPtr()->GetNumMarkers(), 1);
    EXPECT_STREQ(sink.GetMetaDataPtr()->GetStringPtr(0)->GetReadPtrChar(), "Title");
    EXPECT_DOUBLE_EQ(conv.GetCurPositionPercent(), 100.0);

    EXPECT_EQ(CAudioFileConverterBase::GetExportDataSizeMB(48000 * 60, 0, 2, 2, 1), 0);
    EXPECT_EQ(CAudioFileConverterBase::GetExportDataSizeMB(48000LL * 600, 1, 2, 2, 1), 13);
    EXPECT_EQ(CAudioFileConverterBase::GetExportDataSizeMB(8 * 1048576, 8, 1, 1, 1), 0);
}
} // namespace
