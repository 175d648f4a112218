/*
 * Checks that the real-time rate converter picks the right filter stages for a pair of rates and
 * then runs them without seams. The first test compares the static parameter choice with a table,
 * then sets the same pair on a converter and expects its live stages and delay to match. The
 * others push audio through: a plain copy at equal rates, one stream split over two blocks, and
 * both stages in a row. Filter history lives in the converter between Process calls, so block
 * order matters.
 */
#include "library/audioconv/CRealTimeFsConverterPcmOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
using Params = CRealTimeFsConverterPcmOutput::Parameters;

TEST(RealTimeConverter, ParameterTable)
{
    const struct
    {
        // The delay is half of each filter, in seconds. 384 taps over 16 phases span 24 input
        // samples, so the delay is 12 of them; a decimator of 73 taps delays by (73 - 1) / 2 = 36.
        // With both stages the second term counts samples at the decimated rate, 2822400 / 16 =
        // 176400.
        std::uint32_t in, out;
        int decTaps;
        std::uint32_t decM;
        // Where the lower rate is under 44100, the cutoff is that rate times 22000 / 44100, cut to
        // an integer: 24000 gives 11972 and 32000 gives 15963.
        int taps, cutoff, phases;
        double delaySeconds;
    } rows[] = {
        {44100, 44100, 0, 1, 0, 0, 0, 0.0},
        {44100, 48000, 0, 1, 384, 22000, 16, 12.0 / 44100},
        {48000, 44100, 0, 1, 384, 22000, 16, 12.0 / 48000},
        {48000, 96000, 0, 1, 384, 22000, 16, 12.0 / 48000},
        {48000, 88200, 0, 1, 384, 22000, 16, 12.0 / 48000},
        {48000, 192000, 0, 1, 384, 22000, 16, 12.0 / 48000},
        {96000, 48000, 0, 1, 384, 22000, 8, 24.0 / 96000},
        {88200, 48000, 0, 1, 384, 22000, 8, 24.0 / 88200},
        {176400, 48000, 0, 1, 384, 22000, 4, 48.0 / 176400},
        {192000, 48000, 0, 1, 384, 22000, 4, 48.0 / 192000},
        {88200, 96000, 0, 1, 192, 30000, 8, 12.0 / 88200},
        {96000, 96001, 0, 1, 192, 30000, 8, 12.0 / 96000},
        {48001, 96000, 0, 1, 192, 23946, 8, 12.0 / 48001},
        {48001, 48000, 0, 1, 384, 22000, 8, 24.0 / 48001},
        {96001, 48000, 0, 1, 384, 22000, 4, 48.0 / 96001},
        {96001, 96002, 0, 1, 96, 40000, 4, 12.0 / 96001},
        {192000, 176400, 0, 1, 96, 40000, 4, 12.0 / 192000},
        {2822400, 176400, 73, 16, 0, 0, 0, 36.0 / 2822400},
        {2822400, 48000, 73, 16, 384, 22000, 4, 36.0 / 2822400 + 48.0 / 176400},
        {5644800, 48000, 145, 32, 384, 22000, 4, 72.0 / 5644800 + 48.0 / 176400},
        {11289600, 44100, 289, 64, 384, 22000, 4, 144.0 / 11289600 + 48.0 / 176400},
        {2822399, 48000, 0, 1, 384, 22000, 4, 48.0 / 2822399},
        // The cutoff follows the lower rate.
        {24000, 48000, 0, 1, 384, 11972, 16, 12.0 / 24000},
        {48000, 24000, 0, 1, 384, 11972, 16, 12.0 / 48000},
        {48000, 32000, 0, 1, 384, 15963, 16, 12.0 / 48000},
        {12000, 48000, 0, 1, 384, 5986, 16, 12.0 / 12000},
        {48000, 6000, 0, 1, 384, 2993, 16, 12.0 / 48000},
    };
    for (const auto& row : rows)
    {
        Params p;
        ASSERT_TRUE(CRealTimeFsConverterPcmOutput::ChooseParameters(row.in, row.out, &p)) << row.in;
        EXPECT_EQ(p.decimate, row.decTaps != 0) << row.in << "->" << row.out;
        EXPECT_EQ(p.interpolate, row.taps != 0) << row.in << "->" << row.out;
        // Values of a stage that is off are not compared, so the zeros in such rows carry no
        // expectation.
        if (p.decimate)
        {
            EXPECT_EQ(p.decimatorTaps, row.decTaps) << row.in << "->" << row.out;
            EXPECT_EQ(p.decimation, row.decM) << row.in << "->" << row.out;
        }
        if (p.interpolate)
        {
            EXPECT_EQ(p.taps, row.taps) << row.in << "->" << row.out;
            EXPECT_EQ(p.cutoffHz, row.cutoff) << row.in << "->" << row.out;
            EXPECT_EQ(p.phases, row.phases) << row.in << "->" << row.out;
        }

        // A new converter for each row keeps the rates of the row before from affecting whether
        // the pair counts as a change.
        CRealTimeFsConverterPcmOutput conv(2);
        const bool changed = conv.SetSampleRates(row.in, row.out);
        // A new converter already stands at equal rates of 44100, so setting that pair reports no
        // change.
        EXPECT_EQ(changed, !(row.in == 44100 && row.out == 44100));
        EXPECT_EQ(conv.IsProcessRequired(), row.in != row.out);
        EXPECT_EQ(conv.IsDecimating(), row.decTaps != 0);
        EXPECT_EQ(conv.IsInterpolating(), row.taps != 0);
        if (conv.IsDecimating())
        {
            EXPECT_EQ(conv.GetDecimator()->GetNumTaps(), static_cast<std::uint32_t>(row.decTaps));
            EXPECT_EQ(conv.GetDecimator()->GetDecimationRate(), row.decM);
        }
        if (conv.IsInterpolating())
        {
            EXPECT_EQ(conv.GetInterpolator()->GetDesigner()->GetCutoffFreq(), row.cutoff);
            EXPECT_EQ(conv.GetInterpolator()->GetDesigner()->GetFilterLength(), row.taps);
            // Each phase is split into 16384 finer positions: 4 phases give 65536 steps per input
            // sample, 16 give 262144.
            EXPECT_EQ(conv.GetInterpolator()->GetOversamplingRate(), static_cast<std::uint32_t>(row.phases)
                                                                         << 14);
        }
        EXPECT_NEAR(conv.GetDelayOffsetSeconds(), row.delaySeconds, 1e-15) << row.in << "->" << row.out;
    }
}

TEST(RealTimeConverter, PassThroughCopies)
{
    CRealTimeFsConverterPcmOutput conv(2);
    EXPECT_FALSE(conv.IsProcessRequired());
    EXPECT_FALSE(conv.SetSampleRates(44100, 44100));
    float a[3] = {1, 2, 3}, b[3] = {4, 5, 6}, c[3] = {}, d[3] = {};
    float* in[2] = {a, b};
    float* out[2] = {c, d};
    EXPECT_EQ(conv.Process(in, out, 3), 3u);
    EXPECT_EQ(d[1], 5.0f);
    EXPECT_EQ(conv.GetDelayOffsetSeconds(), 0.0);
}

// Runs n samples of x, starting at from, through a mono converter and returns just what it
// produced. The filter state stays in conv, so calls with adjoining ranges continue one stream.
std::vector<float> Convert(CRealTimeFsConverterPcmOutput& conv, const std::vector<float>& x, std::size_t from,
                           std::size_t n)
{
    // Process takes writable input and may overwrite it, so it gets a copy and x stays intact for
    // the next call.
    std::vector<float> in(x.begin() + static_cast<std::ptrdiff_t>(from),
                          x.begin() + static_cast<std::ptrdiff_t>(from + n));
    // Room for four times the input plus a few samples; a pair that raises the rate by more than
    // that needs a larger buffer.
    std::vector<float> out(n * 4 + 4);
    float* i[1] = {in.data()};
    float* o[1] = {out.data()};
    out.resize(conv.Process(i, o, static_cast<std::uint32_t>(n)));
    return out;
}

TEST(RealTimeConverter, SamePairTwiceContinuesSeamlessly)
{
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> x(4096);
    for (float& v : x)
        v = dist(rng);
    CRealTimeFsConverterPcmOutput a(1), b(1);
    ASSERT_TRUE(a.SetSampleRates(48000, 44100));
    ASSERT_TRUE(b.SetSampleRates(48000, 44100));
    std::vector<float> ya = Convert(a, x, 0, 2048);
    const std::vector<float> yb = Convert(b, x, 0, 4096);
    // Setting the current pair again must leave the filter history and the position between
    // samples alone; clearing them would change the output right after the 2048th input.
    EXPECT_FALSE(a.SetSampleRates(48000, 44100));
    // Refused pairs change nothing either.
    EXPECT_FALSE(a.SetSampleRates(0, 44100));
    EXPECT_FALSE(a.SetSampleRates(48000, 0));
    EXPECT_EQ(a.GetInputRate(), 48000u);
    EXPECT_EQ(a.GetOutputRate(), 44100u);
    const std::vector<float> rest = Convert(a, x, 2048, 2048);
    ya.insert(ya.end(), rest.begin(), rest.end());
    // The comparison is exact, with no tolerance, since both converters must do the same
    // arithmetic whatever the block size.
    EXPECT_EQ(ya, yb);
    Params p;
    EXPECT_FALSE(CRealTimeFsConverterPcmOutput::ChooseParameters(0, 48000, &p));
    EXPECT_FALSE(CRealTimeFsConverterPcmOutput::ChooseParameters(192000, 1, &p));
}

TEST(RealTimeConverter, DecimatorAndInterpolatorTogether)
{
    // 2822400 -> 48000 runs both stages; the decimator works in place in the caller's input.
    CRealTimeFsConverterPcmOutput conv(2);
    ASSERT_TRUE(conv.SetSampleRates(2822400, 48000));
    // One block is 10 ms, 28224 samples: 1764 after decimation by 16 and about 480 at 48000, which
    // fits the 600 reserved for output.
    std::vector<float> l(2822400 / 100, 0.5f), r(2822400 / 100, -0.5f);
    std::vector<float> ol(600), orr(600);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    std::uint32_t total = 0;
    for (int block = 0; block < 4; ++block)
    {
        // The previous call left decimated data in these buffers, so the constant level has to be
        // written again before each block.
        std::fill(l.begin(), l.end(), 0.5f);
        std::fill(r.begin(), r.end(), -0.5f);
        total += conv.Process(in, out, static_cast<std::uint32_t>(l.size()));
    }
    EXPECT_NEAR(static_cast<double>(total), 4 * 480.0, 2.0);
    // Settled DC comes out at the decimator's gain of 2 times its (unnormalised, short) tap sum.
    float sum = 0.0f;
    for (std::uint32_t i = 0; i < conv.GetDecimator()->GetNumTaps(); ++i)
        sum += conv.GetDecimator()->GetCoeff(i);
    // Each call writes from the start of the output, so this reads the fourth block, long after
    // the start-up transient of under 1 ms.
    EXPECT_NEAR(ol[400], 0.5f * sum, 2e-3);
    EXPECT_NEAR(ol[400], ol[470], 1e-5);
    EXPECT_EQ(ol[400], -orr[400]);
}
} // namespace
