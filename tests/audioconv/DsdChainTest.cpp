/*
 * Checks the converters to and from 1-bit DSD streams as whole chains, with expected figures
 * worked out by hand rather than taken from the classes. A static table supplies a factory and the
 * expected numbers for each chain that ends in a modulator; one test compares the reported figures
 * with it, and another feeds the same tones in different piece sizes and compares the output
 * bytes. A stub without a modulator pins down the base class results. The last test sends a tone
 * up to 2.8 MHz and back down, then measures its level and noise.
 */
#include <gtest/gtest.h>

#include "library/audioconv/CConverter11_2MHz_To_2_8MHz.h"
#include "library/audioconv/CConverter176_4kHz_To_2_8MHz.h"
#include "library/audioconv/CConverter192kHz_To_2_8MHz.h"
#include "library/audioconv/CConverter2_8MHz_To_44_1kHz.h"
#include "library/audioconv/CConverter2_8MHz_To_5_6MHz.h"
#include "library/audioconv/CConverter44_1kHz_To_2_8MHz.h"
#include "library/audioconv/CConverter44_1kHz_To_5_6MHz.h"
#include "library/audioconv/CConverter48kHz_To_2_8MHz.h"
#include "library/audioconv/CConverter48kHz_To_5_6MHz.h"
#include "library/audioconv/CConverter5_6MHz_To_2_8MHz.h"
#include "library/audioconv/CConverter88_2kHz_To_2_8MHz.h"
#include "library/audioconv/CConverter96kHz_To_2_8MHz.h"
#include "library/audioconv/CConverterDsdOutputSameRate.h"
#include "library/audioconv/CDsdUtil.h"
#include "tests/support/audioconv/SpectrumAnalysis.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using Factory = std::function<std::unique_ptr<CConverterDsdOutputDspBase>(int)>;

// Hides the concrete converter type behind the common base, so the table can hold one factory per
// chain. A test builds a fresh object for each run, and no filter or modulator state carries over
// from the run before.
template <class T>
Factory make()
{
    return [](int channels) { return std::make_unique<T>(channels); };
}

struct Chain
{
    const char* name;
    Factory factory;
    double inputRate;
    // Written by hand from the stage rules: L and M of the whole chain, the delay (each term its own unsigned
    // division), the first region B1 of a three-part chain (0 for two parts) and the chunk of inputs.
    std::uint32_t L, M, delay, firstRegion, chunk;
};

const std::vector<Chain>& Chains()
{
    // Delay terms are divided one by one in integers, so fractions are dropped per term and not
    // from the sum. For 48k->2.8M this gives 48 + 55 / 7 + 10 / 42 = 48 + 7 + 0 = 55. Its B1 is
    // 1024 / 7 = 146, and its chunk is 5 x 146 / 7 = 104.
    static const std::vector<Chain> chains = {
        // 2x: delay = dS + dD x M / L
        {"176.4k->2.8M", make<CConverter176_4kHz_To_2_8MHz>(), 176400, 16, 1, 48 + 2 * 1 / 2, 0,
         1024 * 1 / 2},
        {"192k->2.8M", make<CConverter192kHz_To_2_8MHz>(), 192000, 147, 10, 192 + 2 * 10 / 21, 0,
         1024 * 10 / 21},
        {"5.6M->2.8M", make<CConverter5_6MHz_To_2_8MHz>(), 5644800, 1, 2, 8 + 52 * 2 / 1, 0, 1024 * 2},
        {"11.2M->2.8M", make<CConverter11_2MHz_To_2_8MHz>(), 11289600, 1, 4, 16 + 52 * 4 / 1, 0, 1024 * 4},
        // 3x: delay = d1 + d2 x M1 / L1 + dD x M1 M2 / (L1 L2); B1 = 1024 M2 / (M2 + L2); chunk = M1 B1 / L1
        {"44.1k->2.8M", make<CConverter44_1kHz_To_2_8MHz>(), 44100, 64, 1, 48 + 7 * 1 / 2 + 2 * 1 / 8, 204,
         102},
        {"44.1k->5.6M", make<CConverter44_1kHz_To_5_6MHz>(), 44100, 128, 1, 48 + 6 * 1 / 2 + 2 * 1 / 16, 113,
         56},
        {"48k->2.8M", make<CConverter48kHz_To_2_8MHz>(), 48000, 294, 5, 48 + 11 * 5 / 7 + 2 * 5 / 42, 146,
         104},
        {"48k->5.6M", make<CConverter48kHz_To_5_6MHz>(), 48000, 588, 5, 48 + 11 * 5 / 7 + 2 * 5 / 84, 78, 55},
        {"88.2k->2.8M", make<CConverter88_2kHz_To_2_8MHz>(), 88200, 32, 1, 48 + 8 * 1 / 2 + 2 * 1 / 4, 341,
         170},
        {"96k->2.8M", make<CConverter96kHz_To_2_8MHz>(), 96000, 147, 5, 48 + 10 * 5 / 7 + 2 * 5 / 21, 256,
         182},
        {"2.8M->5.6M", make<CConverter2_8MHz_To_5_6MHz>(), 2822400, 2, 1, 36 + 4 * 1 / 1 + 16 * 1 / 2, 341,
         341},
    };
    return chains;
}

std::vector<std::vector<float>> Tone(int channels, std::size_t frames, double rate)
{
    // The frequency differs per channel (1000 Hz, then 1500 Hz), so swapped or duplicated channels
    // would change the bytes.
    std::vector<std::vector<float>> x;
    for (int c = 0; c < channels; ++c)
        x.push_back(vxanalysis::Sine(1000.0 + 500.0 * c, 0.4, rate, frames));
    return x;
}

/** Runs a chain over the input in the given pieces after a common first call; returns the bytes. */
std::vector<std::vector<std::uint8_t>> RunInPieces(CConverterDsdOutputDspBase& chain,
                                                   std::vector<std::vector<float>>& input,
                                                   const std::vector<std::size_t>& pieces, std::uint32_t L,
                                                   std::uint32_t M)
{
    const std::size_t channels = input.size();
    const std::size_t frames = input[0].size();
    // Room for the expected bytes plus 64 spare. 3000 frames at L / M = 294 / 5 give 3000 x 294 /
    // 40 = 22050 bytes. The 0xEE filler beyond the produced length is cut off before the
    // comparison.
    std::vector<std::vector<std::uint8_t>> out(channels,
                                               std::vector<std::uint8_t>(frames * L / (M * 8) + 64, 0xEE));
    std::size_t at = 0;
    std::size_t produced = 0;
    for (std::size_t piece : pieces)
    {
        // Two pointers are passed even for mono; the second then stays null.
        std::vector<float*> in(2, nullptr);
        std::vector<std::uint8_t*> o(2, nullptr);
        for (std::size_t c = 0; c < channels; ++c)
        {
            in[c] = input[c].data() + at;
            // Process counts 1-bit samples, so the byte position is the running total divided by
            // 8. This holds only while the total before a call is a multiple of 8.
            o[c] = out[c].data() + produced / 8;
        }
        produced += chain.Process(in.data(), o.data(), static_cast<std::uint32_t>(piece));
        at += piece;
    }
    // The pieces must add up to the whole input, otherwise two runs would not be comparable.
    EXPECT_EQ(at, frames);
    for (auto& channel : out)
        channel.resize(produced / 8);
    return out;
}

/** A base with no modulator, for the fixed results. */
class NoModulator : public CConverterDsdOutputDspBase
{
public:
    // The overrides return fixed values and Process does nothing, so what the test sees comes from
    // the base class alone.
    NoModulator() : CConverterDsdOutputDspBase(2) {}
    std::uint32_t GetDecimationRate() override { return 1; }
    std::uint32_t GetOversamplingRate() override { return 1; }
    std::uint32_t GetDelayOffsetInputSamples() override { return 0; }
    void Reset() override {}
    std::uint32_t Process(float**, unsigned char**, std::uint32_t) override { return 0; }
};
} // namespace

TEST(DsdOutputChains, ReportTheirRatesDelaysAndChunks)
{
    for (const auto& c : Chains())
    {
        auto chain = c.factory(2);
        EXPECT_EQ(chain->GetOversamplingRate(), c.L) << c.name;
        EXPECT_EQ(chain->GetDecimationRate(), c.M) << c.name;
        EXPECT_EQ(chain->GetDelayOffsetInputSamples(), c.delay) << c.name;
        EXPECT_EQ(chain->GetNumChannels(), 2) << c.name;
        // The fourth character from the end of the name selects the target rate: '5' in "5.6M",
        // '2' in "2.8M". A new row must therefore end its name in that form. For 48 kHz, 48000 x
        // 294 / 5 is exactly 2822400.
        EXPECT_NEAR(c.inputRate * c.L / c.M,
                    c.name[std::string(c.name).size() - 4] == '5' ? 5644800 : 2822400, 0.5)
            << c.name;
        // Only the three-part chains report a first region length; rows with two parts carry 0
        // there, and only their chunk limit is compared.
        if (auto* three = dynamic_cast<CConverterDsdOutput3xStageDspBase*>(chain.get()))
        {
            EXPECT_EQ(three->GetFirstRegionLength(), c.firstRegion) << c.name;
            EXPECT_EQ(three->GetChunkLimit(), c.chunk) << c.name;
        }
        else if (auto* two = dynamic_cast<CConverterDsdOutput2xStageDspBase*>(chain.get()))
        {
            EXPECT_EQ(two->GetChunkLimit(), c.chunk) << c.name;
        }
        EXPECT_EQ(c.factory(3)->GetNumChannels(), 2) << c.name << ": capped at two channels";
    }
    CConverterDsdOutputSameRate same(1);
    EXPECT_EQ(same.GetOversamplingRate(), 1u);
    // The sum, 52, is also the modulator-side delay used in the two rows that convert down from
    // 5.6 and 11.2 MHz.
    EXPECT_EQ(same.GetDelayOffsetInputSamples(), 36u + 16u);
}

TEST(DsdOutputChains, WithoutAModulatorWriteSilenceAndFixedResults)
{
    NoModulator base;
    std::vector<std::uint8_t> a(8, 0), b(8, 0);
    std::uint8_t* out[2] = {a.data(), b.data()};
    std::vector<float> x(64, 0.5f);
    float* in[2] = {x.data(), x.data()};
    // 61 samples hold 7 whole bytes (61 / 8), so seven bytes become the silence pattern and the
    // eighth keeps its 0. The return value is 0 although silence was written.
    EXPECT_EQ(base.ProcessSdm(in, out, 61), 0);
    EXPECT_EQ(a, (std::vector<std::uint8_t>{0x96, 0x96, 0x96, 0x96, 0x96, 0x96, 0x96, 0}));
    EXPECT_EQ(b, a);
    EXPECT_EQ(base.GetPeakLeveldB(0), -200.0f);
    EXPECT_FALSE(base.IsClipped());
    EXPECT_FALSE(base.EnableSdmDither(true));
    EXPECT_EQ(base.GetSdmDelayValue(0, 0), 0.0);
    base.ResetSdm();
}

TEST(DsdOutputChains, GiveTheSameBytesForAnySplitOnceStarted)
{
    for (const auto& c : Chains())
    {
        for (int channels : {1, 2})
        {
            // Inputs at DSD rates get more frames because they shrink on the way: 24000 frames at
            // 11.2 MHz leave 6000 bits, or 750 bytes.
            const std::size_t frames = c.inputRate > 1e6 ? 24000 : 3000;
            auto input = Tone(channels, frames, c.inputRate);
            // The first call is the same in each run. The modulator writes fixed silence until its
            // first non-zero block, so a different first piece could move the point where it
            // starts.
            const std::size_t first = frames / 10;
            const auto run = [&](const std::vector<std::size_t>& rest)
            {
                auto chain = c.factory(channels);
                chain->EnableSdmDither(false);
                std::vector<std::size_t> pieces = {first};
                pieces.insert(pieces.end(), rest.begin(), rest.end());
                return RunInPieces(*chain, input, pieces, c.L, c.M);
            };
            // With 3000 frames the first call takes 300 and leaves 2700. The uneven split 1 + 2 +
            // 3 + 97 + 1001 = 1104 then leaves 1596, which mixes pieces far below a chunk limit
            // with pieces above one.
            const std::size_t rest = frames - first;
            const auto whole = run({rest});
            // Two empty results would compare equal, so an empty output has to stop the test here.
            ASSERT_FALSE(whole[0].empty());
            EXPECT_TRUE(run({1, 2, 3, 97, 1001, rest - 1104}) == whole) << c.name << " " << channels;
            EXPECT_TRUE(run({rest / 3, rest / 3, rest - 2 * (rest / 3)}) == whole)
                << c.name << " " << channels;
        }
    }
}

TEST(DsdOutputChains, RoundTripKeepsFrequencyAndLevel)
{
    // A -6 dBFS 1 kHz tone at 44.1 kHz to 1-bit 2.8 MHz and back. Stage gains: -6.0206 dB into the
    // modulator, +6.0206 dB out of the way back, so the level returns to -6 dBFS.
    const double fs = 44100.0;
    const std::size_t frames = 44100 * 2;
    const double amplitude = std::pow(10.0, -6.0 / 20.0);
    std::vector<float> tone = vxanalysis::Sine(1000.0, amplitude, fs, frames);
    CConverter44_1kHz_To_2_8MHz up(1);
    std::vector<std::uint8_t> bits(frames * 64 / 8 + 16);
    float* in[1] = {tone.data()};
    std::uint8_t* out[1] = {bits.data()};
    const std::uint32_t produced = up.Process(in, out, static_cast<std::uint32_t>(frames));
    // 88200 frames times 64 must come out in full: the chain's delay shifts the signal but does
    // not shorten the output.
    ASSERT_EQ(produced, frames * 64);

    std::vector<float> dsd(produced);
    std::uint8_t* src[1] = {bits.data()};
    float* expanded[1] = {dsd.data()};
    // Takes a length in bytes and writes eight floats of +1 or -1 for each, so the float count
    // equals the bit count in produced.
    CDsdUtil::ByteToFloatSamples(src, expanded, produced / 8, 1, 0);
    CConverter2_8MHz_To_44_1kHz down(1);
    std::vector<float> back(frames + 16);
    float* din[1] = {dsd.data()};
    float* dout[1] = {back.data()};
    const std::uint32_t written = down.Process(din, dout, produced);
    ASSERT_EQ(written, frames);

    // Analyse the second half, well past the start-up of every stage.
    const std::size_t length = 32768;
    // The window covers the last 32768 of 88200 samples and begins at 55432, after the midpoint at
    // 44100.
    const vxanalysis::Spectrum spectrum(back.data() + frames - length, length, fs);
    const double level = spectrum.ToneLeveldB(1000.0);
    EXPECT_NEAR(level, -6.0, 0.5);
    EXPECT_GT(level, spectrum.ToneLeveldB(1100.0) + 40.0) << "the tone stays at 1 kHz";
    // Measured from 20 Hz to 20 kHz only, because 1-bit modulation pushes its quantization noise
    // above the audible band.
    const double thdN = spectrum.NoiseRelativedB(1000.0, 20.0, 20000.0);
    std::printf("round trip 44.1 kHz -> 2.8 MHz -> 44.1 kHz, -6 dBFS 1 kHz: level %.2f dBFS, THD+N %.1f dB\n",
                level, thdN);
    EXPECT_LT(thdN, -20.0);
}
