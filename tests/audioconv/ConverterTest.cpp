/*
 * Checks the sample rate converters against a table of their ratios and delays, then with noise
 * for output counts, channel separation and independence from block sizes. Chains() supplies the
 * converters, and RunSplit feeds one of them the same seeded noise cut up by a list of sizes.
 * Converters carry state from one Process call to the next, so a comparison builds a new one for
 * each run. Outputs are compared for exact equality, not within a tolerance, so a change that
 * merely reorders float arithmetic between block sizes can fail here.
 */
#include "library/audioconv/CConverter11_2MHz_To_44_1kHz.h"
#include "library/audioconv/CConverter11_2MHz_To_48kHz.h"
#include "library/audioconv/CConverter176_4kHz_To_44_1kHz.h"
#include "library/audioconv/CConverter176_4kHz_To_48kHz.h"
#include "library/audioconv/CConverter192kHz_To_44_1kHz.h"
#include "library/audioconv/CConverter2_8MHz_To_176_4kHz.h"
#include "library/audioconv/CConverter2_8MHz_To_176_4kHz_FastRolloff.h"
#include "library/audioconv/CConverter2_8MHz_To_176_4kHz_SlowRolloff.h"
#include "library/audioconv/CConverter2_8MHz_To_192kHz.h"
#include "library/audioconv/CConverter2_8MHz_To_192kHz_FastRolloff.h"
#include "library/audioconv/CConverter2_8MHz_To_192kHz_SlowRolloff.h"
#include "library/audioconv/CConverter2_8MHz_To_44_1kHz.h"
#include "library/audioconv/CConverter2_8MHz_To_48kHz.h"
#include "library/audioconv/CConverter2_8MHz_To_88_2kHz.h"
#include "library/audioconv/CConverter2_8MHz_To_96kHz.h"
#include "library/audioconv/CConverter352_8kHz_To_44_1kHz.h"
#include "library/audioconv/CConverter44_1kHz_To_176_4kHz.h"
#include "library/audioconv/CConverter44_1kHz_To_192kHz.h"
#include "library/audioconv/CConverter44_1kHz_To_48kHz.h"
#include "library/audioconv/CConverter44_1kHz_To_88_2kHz.h"
#include "library/audioconv/CConverter44_1kHz_To_96kHz.h"
#include "library/audioconv/CConverter48kHz_To_176_4kHz.h"
#include "library/audioconv/CConverter48kHz_To_44_1kHz.h"
#include "library/audioconv/CConverter48kHz_To_88_2kHz.h"
#include "library/audioconv/CConverter5_6MHz_To_44_1kHz.h"
#include "library/audioconv/CConverter5_6MHz_To_48kHz.h"
#include "library/audioconv/CConverter88_2kHz_To_44_1kHz.h"
#include "library/audioconv/CConverter88_2kHz_To_48kHz.h"
#include "library/audioconv/CConverter96kHz_To_44_1kHz.h"
#include "library/audioconv/CConverterPcmOutputSameRate.h"
#include "library/audioconv/CConverterStageFactory.h"
#include "library/audioconv/CFastConverter44_1kHz_To_48kHz.h"
#include "library/audioconv/CRealTimeFsConverterPcmOutput.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
// One row of the table: the output rate is the input rate times oversampling / decimation, and the
// delay is counted in input samples.
struct ChainCase
{
    const char* name;
    // Takes the channel count and returns an object the caller owns; the tests put it straight
    // into a unique_ptr.
    std::function<CConverterPcmOutputDspBase*(int)> make;
    std::uint32_t oversampling;
    std::uint32_t decimation;
    std::uint32_t delay;
};

// Builds a row from a class name, which also becomes the text shown in failure messages. The class
// must derive from CConverterPcmOutputDspBase and have a constructor taking the channel count.
#define CHAIN(cls, l, m, d)                                                                                  \
    {                                                                                                        \
#cls, [](int ch) -> CConverterPcmOutputDspBase* { return new cls(ch); }, l, m, d                     \
    }

const std::vector<ChainCase>& Chains()
{
    // The ratios are in lowest terms where they are exact: 2822400 x 5 / 294 = 48000. The last row
    // is an approximation: 262144 x 147 / 160 is 240844.8, and its decimation keeps only the whole
    // part, so its ratio is slightly above 160 / 147.
    static const std::vector<ChainCase> chains = {
        CHAIN(CConverterPcmOutputSameRate, 1, 1, 0),
        CHAIN(CConverter44_1kHz_To_48kHz, 160, 147, 48),
        CHAIN(CConverter44_1kHz_To_88_2kHz, 2, 1, 48),
        CHAIN(CConverter44_1kHz_To_96kHz, 320, 147, 48),
        CHAIN(CConverter48kHz_To_44_1kHz, 147, 160, 48),
        CHAIN(CConverter48kHz_To_88_2kHz, 147, 80, 48),
        CHAIN(CConverter48kHz_To_176_4kHz, 147, 40, 48),
        CHAIN(CConverter88_2kHz_To_44_1kHz, 1, 2, 96),
        CHAIN(CConverter88_2kHz_To_48kHz, 80, 147, 96),
        CHAIN(CConverter96kHz_To_44_1kHz, 147, 320, 192),
        CHAIN(CConverter176_4kHz_To_48kHz, 40, 147, 192),
        CHAIN(CConverter44_1kHz_To_176_4kHz, 4, 1, 52),
        CHAIN(CConverter44_1kHz_To_192kHz, 640, 147, 51),
        CHAIN(CConverter176_4kHz_To_44_1kHz, 1, 4, 208),
        CHAIN(CConverter192kHz_To_44_1kHz, 147, 640, 400),
        CHAIN(CConverter2_8MHz_To_176_4kHz, 1, 16, 820),
        CHAIN(CConverter2_8MHz_To_176_4kHz_FastRolloff, 1, 16, 564),
        CHAIN(CConverter2_8MHz_To_176_4kHz_SlowRolloff, 1, 16, 244),
        CHAIN(CConverter2_8MHz_To_192kHz, 10, 147, 2857),
        CHAIN(CConverter2_8MHz_To_192kHz_FastRolloff, 10, 147, 484),
        CHAIN(CConverter2_8MHz_To_192kHz_SlowRolloff, 10, 147, 176),
        CHAIN(CConverter2_8MHz_To_44_1kHz, 1, 64, 3332),
        CHAIN(CConverter2_8MHz_To_48kHz, 5, 294, 3318),
        CHAIN(CConverter2_8MHz_To_88_2kHz, 1, 32, 1704),
        CHAIN(CConverter2_8MHz_To_96kHz, 5, 147, 1663),
        CHAIN(CConverter5_6MHz_To_44_1kHz, 1, 128, 6592),
        CHAIN(CConverter5_6MHz_To_48kHz, 5, 588, 6608),
        CHAIN(CConverter11_2MHz_To_44_1kHz, 1, 256, 13188),
        CHAIN(CConverter11_2MHz_To_48kHz, 5, 1176, 13216),
        CHAIN(CConverter352_8kHz_To_44_1kHz, 1, 8, 432),
        CHAIN(CFastConverter44_1kHz_To_48kHz, 16 * 16384, 240844, 12),
    };
    return chains;
}

TEST(Converters, RatesAndDelays)
{
    for (const auto& c : Chains())
    {
        std::unique_ptr<CConverterPcmOutputDspBase> conv(c.make(2));
        EXPECT_EQ(conv->GetOversamplingRate(), c.oversampling) << c.name;
        EXPECT_EQ(conv->GetDecimationRate(), c.decimation) << c.name;
        EXPECT_EQ(conv->GetDelayOffsetInputSamples(), c.delay) << c.name;
    }
}

TEST(Converters, OutputCountsFollowTheRatio)
{
    // A block of 0 returns 0; the total over a stream is the number of output positions below n x L / M.
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
    for (const auto& c : Chains())
    {
        std::unique_ptr<CConverterPcmOutputDspBase> conv(c.make(2));
        // 11760 frames still give 50 outputs at the ratio 5 / 1176, and they are a whole number of
        // periods for decimations such as 147, 294, 588 and 1176.
        const std::uint32_t n = 5 * 1176 * 2;
        std::vector<float> l(n), r(n);
        for (std::uint32_t i = 0; i < n; ++i)
        {
            l[i] = dist(rng);
            // The right channel is the left one negated. Filtering keeps that relation bit for
            // bit, so history shared or mixed between the channels would show up in the comparison
            // below.
            r[i] = -l[i];
        }
        // Rounding down and adding 2 leaves room for at least one sample more than the expected
        // count, which is the most the tolerance below accepts.
        const std::uint64_t room = static_cast<std::uint64_t>(n) * c.oversampling / c.decimation + 2;
        std::vector<float> ol(room), orr(room);
        float* in[2] = {l.data(), r.data()};
        float* out[2] = {ol.data(), orr.data()};
        EXPECT_EQ(conv->Process(in, out, 0), 0u) << c.name;
        const std::uint32_t produced = conv->Process(in, out, n);
        // This is the ratio rounded up, because position 0 counts too: at 1 / 256, 11760 / 256 is
        // 45.9, and the positions 0 to 45 make 46 outputs.
        const std::uint64_t expected =
            (static_cast<std::uint64_t>(n) * c.oversampling + c.decimation - 1) / c.decimation;
        EXPECT_NEAR(static_cast<double>(produced), static_cast<double>(expected), 1.0) << c.name;
        for (std::uint32_t i = 0; i < produced; ++i)
            ASSERT_EQ(ol[i], -orr[i]) << c.name << " frame " << i;
    }
    // 147 inputs are exactly one period of 160 / 147, so the second block starts at the same phase
    // as the first and must give 160 again.
    CConverter44_1kHz_To_48kHz conv(1);
    std::vector<float> x(147, 0.25f), y(170);
    float* in[1] = {x.data()};
    float* out[1] = {y.data()};
    EXPECT_EQ(conv.Process(in, out, 147), 160u);
    EXPECT_EQ(conv.Process(in, out, 147), 160u);
}

// The first two converters reduce 6 and 3 channels to 2, while 44.1 to 48 kHz keeps all 6. The
// count passed to a constructor is therefore not always the count in use; GetNumChannels tells.
TEST(Converters, ChainedChannelsAreCappedAtTwo)
{
    CConverter44_1kHz_To_192kHz two(6);
    EXPECT_EQ(two.GetNumChannels(), 2);
    CConverter2_8MHz_To_44_1kHz three(3);
    EXPECT_EQ(three.GetNumChannels(), 2);
    CConverter44_1kHz_To_48kHz one(6);
    EXPECT_EQ(one.GetNumChannels(), 6);
}

TEST(Converters, SameRatePassesThrough)
{
    CConverterPcmOutputSameRate same(2);
    // All six values differ, so swapped channels or shifted frames cannot pass unnoticed.
    float a[3] = {1, 2, 3}, b[3] = {4, 5, 6}, c[3] = {}, d[3] = {};
    float* in[2] = {a, b};
    float* out[2] = {c, d};
    EXPECT_EQ(same.Process(in, out, 3), 3u);
    EXPECT_EQ(d[2], 6.0f);
    EXPECT_EQ(c[0], 1.0f);
}

TEST(Converters, FortyFourToOneNinetyTwoEqualsItsStageModels)
{
    CConverter44_1kHz_To_192kHz probe(1);
    // 470 x 320 / 147 is about 1023.1, so a chunk of 470 yields at most 1024 samples between the
    // stages; 471 could yield more.
    EXPECT_EQ(probe.GetChunkLimit(), 470u);
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    // One full chunk, one sample over, two full chunks, and again one over: the lengths at which
    // an error in carrying state across chunks would appear.
    for (std::uint32_t n : {470u, 471u, 940u, 941u})
    {
        std::vector<float> x(n);
        for (float& v : x)
            v = dist(rng);
        CConverter44_1kHz_To_192kHz conv(1);
        std::vector<float> y(n * 640 / 147 + 8);
        // The converter gets a copy because it may overwrite its input, and x is needed unchanged
        // for the reference below.
        std::vector<float> xin = x;
        float* in[1] = {xin.data()};
        float* out[1] = {y.data()};
        const std::uint32_t produced = conv.Process(in, out, n);

        // The reference runs the two stages by hand, each over the whole block at once: 44.1 to 96
        // kHz by 320 / 147, then doubled to 192 kHz, together 640 / 147. Equality with it shows
        // that splitting into chunks leaves no trace in the output.
        auto s1 = CConverterStageFactory::Rational(1, 30721, 44100, 22050, 320, 147);
        auto s2 = CConverterStageFactory::Oversampling(1, 33, 96000, 48000, 2);
        std::vector<float> mid(n * 320 / 147 + 4), expected(n * 640 / 147 + 8);
        float* a[1] = {x.data()};
        float* m[1] = {mid.data()};
        float* e[1] = {expected.data()};
        const std::uint32_t r1 = s1->Process(a, m, n);
        const std::uint32_t r2 = s2->Process(m, e, r1);
        ASSERT_EQ(produced, r2) << n;
        EXPECT_EQ(std::vector<float>(y.begin(), y.begin() + produced),
                  std::vector<float>(expected.begin(), expected.begin() + r2))
            << n;
    }
}
// Long stereo noise (a different signal per channel), cut into blocks by sizes taken in turn; every block is
// copied first, since a converter may work in its input. Returns both channels' outputs end to end.
template <typename Run>
std::vector<std::vector<float>> RunSplit(Run run, std::size_t frames, const std::vector<std::uint32_t>& sizes,
                                         double ratio)
{
    // The fixed seed gives calls with the same frame count identical noise, without which their
    // outputs could not be compared. The second channel is drawn after the first, so another frame
    // count changes its signal from the first sample on.
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> dist(-0.7f, 0.7f);
    std::vector<std::vector<float>> x(2, std::vector<float>(frames));
    for (auto& ch : x)
        for (float& v : ch)
            v = dist(rng);
    std::vector<std::vector<float>> y(2);
    std::size_t at = 0;
    // The sizes are reused from the start when the list runs out, and the last block is cut to
    // what remains. No size may be 0 for this to be sure of ending: a list of zeros would never
    // advance.
    for (std::size_t s = 0; at < frames; ++s)
    {
        const std::uint32_t n =
            static_cast<std::uint32_t>(std::min<std::size_t>(sizes[s % sizes.size()], frames - at));
        std::vector<std::vector<float>> in(2), out(2);
        for (std::size_t c = 0; c < 2; ++c)
        {
            in[c].assign(x[c].begin() + static_cast<std::ptrdiff_t>(at),
                         x[c].begin() + static_cast<std::ptrdiff_t>(at + n));
            // The 64 spare samples cover rounding: at 1 / 256 a block of one frame has a computed
            // share of 0, yet it may deliver an output.
            out[c].resize(static_cast<std::size_t>(n * ratio) + 64);
        }
        float* ip[2] = {in[0].data(), in[1].data()};
        float* op[2] = {out[0].data(), out[1].data()};
        // A short block may return 0 when decimating; nothing is appended then, but the converter
        // has still taken in the input.
        const std::uint32_t k = run(ip, op, n);
        for (std::size_t c = 0; c < 2; ++c)
            y[c].insert(y[c].end(), out[c].begin(), out[c].begin() + static_cast<std::ptrdiff_t>(k));
        at += n;
    }
    return y;
}

// The first list mixes tiny blocks with sizes just around 1024 and just above 4096, where a fixed
// internal chunk would roll over. The second covers irregular sizes, fixed by its seed so that a
// failure repeats.
const std::vector<std::vector<std::uint32_t>>& Splits()
{
    static const std::vector<std::vector<std::uint32_t>> splits = []
    {
        std::mt19937 rng(23);
        std::vector<std::uint32_t> random;
        // Adding 1 keeps the sizes within 1 to 6000 and rules out a 0, with which RunSplit would
        // not advance.
        for (int i = 0; i < 97; ++i)
            random.push_back(1 + static_cast<std::uint32_t>(rng() % 6000));
        return std::vector<std::vector<std::uint32_t>>{{1, 2, 3, 1023, 1024, 1025, 4097}, random};
    }();
    return splits;
}

TEST(Converters, AnyBlockSplitGivesTheOutputOfOneCall)
{
    for (const ChainCase& c : Chains())
    {
        const double ratio = static_cast<double>(c.oversampling) / c.decimation;
        // Enough input for a few hundred outputs of the steepest decimation.
        const std::size_t frames = std::max<std::size_t>(60000, static_cast<std::size_t>(300 / ratio));
        auto run = [&](const std::vector<std::uint32_t>& sizes)
        {
            // A new converter for each run, since one already used would start with the history
            // and phase of the run before.
            std::unique_ptr<CConverterPcmOutputDspBase> conv(c.make(2));
            return RunSplit([&](float** in, float** out, std::uint32_t n)
                            { return conv->Process(in, out, n); },
                            frames, sizes, ratio);
        };
        const auto once = run({static_cast<std::uint32_t>(frames)});
        // Guards the comparison below: two empty outputs would be equal too.
        ASSERT_GT(once[0].size(), 100u) << c.name;
        for (const auto& sizes : Splits())
            EXPECT_EQ(run(sizes), once) << c.name << " blocks from " << sizes[0];
    }
}

// The same check as for the fixed chains, but with one class that is given its conversion at run
// time by a pair of rates.
TEST(Converters, RealTimePathsGiveTheOutputOfOneCallWhateverTheBlocks)
{
    // Interpolation alone, decimation alone, and both (the decimator working in the caller's input).
    const std::uint32_t pairs[][2] = {{48000, 44100},    {44100, 48000},   {48000, 96000},  {96000, 48000},
                                      {2822400, 176400}, {2822400, 48000}, {5644800, 44100}};
    for (const auto& p : pairs)
    {
        const double ratio = static_cast<double>(p[1]) / p[0];
        // In this table 60000 always wins: the steepest pair, 5644800 to 44100, would need 300 x
        // 128 = 38400.
        const std::size_t frames = std::max<std::size_t>(60000, static_cast<std::size_t>(300 / ratio));
        auto run = [&](const std::vector<std::uint32_t>& sizes)
        {
            CRealTimeFsConverterPcmOutput conv(2);
            // The rates must be set before the first block. EXPECT is used because ASSERT works
            // only in functions returning void, and this lambda returns the output.
            EXPECT_TRUE(conv.SetSampleRates(p[0], p[1]));
            return RunSplit([&](float** in, float** out, std::uint32_t n)
                            { return conv.Process(in, out, n); },
                            frames, sizes, ratio);
        };
        const auto once = run({static_cast<std::uint32_t>(frames)});
        ASSERT_GT(once[0].size(), 100u) << p[0] << "->" << p[1];
        for (const auto& sizes : Splits())
            EXPECT_EQ(run(sizes), once) << p[0] << "->" << p[1] << " blocks from " << sizes[0];
    }
}
} // namespace
