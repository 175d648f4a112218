/*
 * Tests the building blocks for 1-bit DSD data: lookup tables and byte helpers, the ring and
 * simple buffers, the fifth-order modulator with its oversampling and filtering variants, the FIR
 * filter and the level meter. Small blocks of float or byte channels with pointer arrays feed
 * them, and expected values are mostly written out by hand. Bits run from the most significant end
 * of a byte, and 0x96 stands for silence throughout. The modulator tests depend on state kept
 * between calls: it starts on the first non-zero block, and the split and path comparisons need
 * equal bytes from equal histories.
 */
#include <gtest/gtest.h>

#include "library/audioconv/CDsdFilter.h"
#include "library/audioconv/CDsdFilteredSdm.h"
#include "library/audioconv/CDsdMeter.h"
#include "library/audioconv/CDsdUtil.h"
#include "library/audioconv/COversamplingSdm.h"
#include "library/audioconv/CRingBufferDsd.h"
#include "library/audioconv/CSdm5thCIFB.h"
#include "library/audioconv/CSimpleBufferDsd.h"
#include "library/audioconv/CSystemUtil.h"
#include "tests/audioconv/PlainPathScope.h"

#include <cmath>
#include <memory>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

using Bytes = std::vector<std::uint8_t>;

namespace
{
/** Float channels of equal length with a pointer array. */
struct Block
{
    // The pointers refer to the heap storage of these vectors. Moving a block keeps them valid;
    // resizing a channel would not, and a copy would still point into the block it was copied
    // from.
    std::vector<std::vector<float>> data;
    std::vector<float*> pointers;
    Block(int channels, std::size_t frames, float value = 0.0f)
        : data(static_cast<std::size_t>(channels), std::vector<float>(frames, value))
    {
        for (auto& d : data)
            pointers.push_back(d.data());
        // Padded to four entries because the modulator is run with up to four channels; unused
        // entries are null.
        pointers.resize(4, nullptr);
    }
    float** get() { return pointers.data(); }
};

/** Byte channels with a pointer array. */
struct ByteBlock
{
    std::vector<Bytes> data;
    std::vector<std::uint8_t*> pointers;
    ByteBlock(int channels, std::size_t bytes, std::uint8_t value = 0)
        : data(static_cast<std::size_t>(channels), Bytes(bytes, value))
    {
        for (auto& d : data)
            pointers.push_back(d.data());
        pointers.resize(4, nullptr);
    }
    std::uint8_t** get() { return pointers.data(); }
};

/** A test tone per channel (different frequency and level in each), at the DSD rate. */
Block Tones(int channels, std::size_t frames, std::size_t offset = 0)
{
    // Channel c has amplitude 0.2 + 0.1c and frequency 1000 + 700c Hz, so channel 3 is a 3100 Hz
    // tone at 0.5. Distinct signals make a mix-up between channels visible in the output.
    Block block(channels, frames);
    for (int c = 0; c < channels; ++c)
        for (std::size_t i = 0; i < frames; ++i)
            block.data[static_cast<std::size_t>(c)][i] =
                static_cast<float>((0.2 + 0.1 * c) * std::sin(2.0 * M_PI * (1000.0 + 700.0 * c) *
                                                              static_cast<double>(i + offset) / 2822400.0));
    return block;
}

std::uint32_t ControlWord()
{
    return CSystemUtil::GetControlWord();
}
} // namespace

TEST(CDsdUtil, TablesFollowTheirRules)
{
    for (int b : {0x00, 0x01, 0x80, 0x96, 0x69, 0xFF, 0x3C})
    {
        int sum = 0;
        for (int i = 0; i < 8; ++i)
        {
            // The first sample in time is bit 7. 0x96 is 10010110 and expands to +1 -1 -1 +1 -1 +1
            // +1 -1, whose sum is 0; that balance lets it serve as silence.
            const bool set = ((b >> (7 - i)) & 1) != 0;
            EXPECT_EQ(CDsdUtil::m_afBitToFloatTable[static_cast<std::size_t>(b)][static_cast<std::size_t>(i)],
                      set ? 1.0f : -1.0f);
            sum += set ? 1 : -1;
        }
        EXPECT_EQ(CDsdUtil::m_afByteSumTable[static_cast<std::size_t>(b)], static_cast<float>(sum)) << b;
    }
    EXPECT_EQ(CDsdUtil::m_aiDsdReverseTable[0x01], 0x80);
    EXPECT_EQ(CDsdUtil::m_aiDsdReverseTable[0x96], 0x69);
    // 0xC4 is 11000100, which read backwards is 00100011, or 0x23.
    EXPECT_EQ(CDsdUtil::m_aiDsdReverseTable[0xC4], 0x23);
    EXPECT_EQ(CDsdUtil::m_aiDsdBitSectionTable[0], 0x00);
    // Entry n has its n highest bits set: 3 gives 11100000. Such a mask selects the first n
    // samples of a byte, as a switch in mid-byte needs.
    EXPECT_EQ(CDsdUtil::m_aiDsdBitSectionTable[3], 0xE0);
    EXPECT_EQ(CDsdUtil::m_aiDsdBitSectionTable[7], 0xFE);
}

TEST(CDsdUtil, QuantizesFillsAndConverts)
{
    float floats[8] = {-0.5f, 0.0f, 0.2f, -1.0f, 1.0f, 1.0f, -0.1f, 0.3f};
    float* in[1] = {floats};
    std::uint8_t byte = 0;
    std::uint8_t* out[1] = {&byte};
    // Only the sign decides each bit. The eight values give 0 1 1 0 1 1 0 1, which is 0x6D, with
    // +0.0 counted as positive. Turning the second value into -0.0 clears that bit and leaves
    // 0x2D.
    CDsdUtil::Quantize(in, out, 1, 1);
    EXPECT_EQ(byte, 0x6D);
    floats[1] = -0.0f;
    CDsdUtil::Quantize(in, out, 1, 1);
    EXPECT_EQ(byte, 0x2D) << "a negative zero has its sign bit set";

    ByteBlock silence(2, 4, 0);
    silence.pointers[1] = nullptr;
    // Three bytes are written from byte offset 1, so byte 0 stays 0. The null second channel is
    // skipped and does not change the returned count.
    EXPECT_EQ(CDsdUtil::FillSilence(silence.get(), 3, 2, 1, false), 3u);
    EXPECT_EQ(silence.data[0], (Bytes{0, 0x96, 0x96, 0x96}));
    EXPECT_EQ(silence.data[1], (Bytes{0, 0, 0, 0}));
    // The last argument selects the alternative pattern 0x69, the bitwise inverse of 0x96. Bytes 2
    // and 3 keep the earlier fill.
    CDsdUtil::FillSilence(silence.get(), 2, 1, 0, true);
    EXPECT_EQ(silence.data[0], (Bytes{0x69, 0x69, 0x96, 0x96}));

    // In-place expansion: the floats begin at the same memory as the bytes.
    std::vector<float> shared(16);
    auto* bytes = reinterpret_cast<std::uint8_t*>(shared.data());
    bytes[0] = 0x96;
    bytes[1] = 0x0F;
    std::uint8_t* src[1] = {bytes};
    float* dst[1] = {shared.data()};
    // Floats 0 to 7 made from byte 0 occupy 32 bytes and cover byte 1 as well. The expansion must
    // therefore read byte 1 before writing them, for example by working from the end.
    CDsdUtil::ByteToFloatSamples(src, dst, 2, 1, 0);
    const std::vector<float> expected = {1, -1, -1, 1, -1, 1, 1, -1, -1, -1, -1, -1, 1, 1, 1, 1};
    EXPECT_EQ(shared, expected);

    const Bytes interleaved = {1, 2, 3, 4, 5, 6};
    ByteBlock split(2, 3);
    CDsdUtil::InterleavedToNonInterleaved(interleaved.data(), split.get(), 3, 2, 0);
    EXPECT_EQ(split.data[0], (Bytes{1, 3, 5}));
    EXPECT_EQ(split.data[1], (Bytes{2, 4, 6}));
    Bytes back(6);
    CDsdUtil::NonInterleavedToInterleaved(split.get(), back.data(), 3, 2, 0);
    EXPECT_EQ(back, interleaved);
    // Source and destination are the same here, so the reversal has to work in place: 1, 3, 5
    // become 0x80, 0xC0, 0xA0.
    CDsdUtil::ReverseEachByte(split.get(), split.get(), 3, 2, 0, 0);
    EXPECT_EQ(split.data[0], (Bytes{0x80, 0xC0, 0xA0}));
}

TEST(CDsdUtil, SwitchesAtTheLongestMatch)
{
    struct Case
    {
        const char* what;
        Bytes a, b, expected;
        std::uint32_t switchBit;
    };
    // The switch bit is where the longest run of equal bits begins, since changing streams there
    // alters no bit inside that run. With no equal bit the result is 0 and the output is b
    // entirely. In the third case the bits of the first byte all differ, and the equal 0xAA byte
    // puts the switch at bit 8.
    const std::vector<Case> cases = {
        // a and b agree on bits 4-11 (the longest run): a before bit 4, b from there on.
        {"mid-block run", {0xF5, 0x5F, 0x00}, {0x05, 0x50, 0xFF}, {0xF5, 0x50, 0xFF}, 4},
        {"no equal bit at all", {0x00, 0x00}, {0xFF, 0xFF}, {0xFF, 0xFF}, 0},
        {"a run to the end counts", {0x0F, 0xAA}, {0xF0, 0xAA}, {0x0F, 0xAA}, 8},
        {"equal blocks switch at once", {0x12, 0x34}, {0x12, 0x34}, {0x12, 0x34}, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CDsdUtil::FindSwitchBit(c.a.data(), c.b.data(), static_cast<std::uint32_t>(c.a.size())),
                  c.switchBit)
            << c.what;
        Bytes a = c.a, b = c.b, dst(c.a.size(), 0xEE);
        std::uint8_t* pa[1] = {a.data()};
        std::uint8_t* pb[1] = {b.data()};
        std::uint8_t* pd[1] = {dst.data()};
        EXPECT_EQ(
            CDsdUtil::SwitchAtLongestMatch(pa, pb, pd, static_cast<std::uint32_t>(a.size()), 1, 0, 0, 0),
            a.size());
        EXPECT_EQ(dst, c.expected) << c.what;
    }

    // A source that already ends in the silence pattern is kept as it is.
    Bytes source = {0x00, 0x00, 0x96, 0x96, 0x96, 0x96};
    Bytes dst(source.size());
    std::uint8_t* ps[1] = {source.data()};
    std::uint8_t* pd[1] = {dst.data()};
    const std::uint32_t kept = CDsdUtil::SwitchToSilentPattern(ps, pd, 6, 1, 0, 0, false);
    EXPECT_EQ(dst, source);
    const std::uint32_t s = CDsdUtil::FindSwitchBit(source.data(), Bytes(6, 0x96).data(), 6);
    EXPECT_EQ(kept, (s + 7) / 8);
    EXPECT_LE(s, 16u);
    // Towards the alternative pattern: after the switch the pattern follows.
    Bytes loud = {0xFF, 0xFF, 0xFF, 0xFF};
    Bytes out(4);
    std::uint8_t* pl[1] = {loud.data()};
    std::uint8_t* po[1] = {out.data()};
    CDsdUtil::SwitchToSilentPattern(pl, po, 4, 1, 0, 0, true);
    EXPECT_EQ(out[3], 0x69);
}

TEST(CRingBufferDsd, MirrorsThePcmRing)
{
    CRingBufferDsd ring(8, 1);
    Bytes data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::uint8_t* src[1] = {data.data()};
    // An empty ring of 8 bytes takes only 6 of the 10 offered, so two bytes stay unused when it is
    // full.
    EXPECT_EQ(ring.WriteToBuffer(src, 10), 6u);
    EXPECT_EQ(ring.GetBufferFilledSizePerCh(), 6u);
    EXPECT_TRUE(ring.BufferReadReady(5));
    // Ready means strictly more than the amount asked for: with 6 bytes stored, 5 passes and 6
    // does not. The fill percentage is taken from the full size, 6 / 8 = 75.
    EXPECT_FALSE(ring.BufferReadReady(6));
    EXPECT_FALSE(ring.BufferWriteReady(0));
    EXPECT_DOUBLE_EQ(ring.GetBufferFilledPercent(), 75.0);
    Bytes out(10, 0);
    std::uint8_t* dst[1] = {out.data()};
    // The return value counts real bytes only; the remaining four of the request are filled with
    // 0x96 rather than left as they were.
    EXPECT_EQ(ring.ReadFromBuffer(dst, 10), 6u);
    EXPECT_EQ(out, (Bytes{1, 2, 3, 4, 5, 6, 0x96, 0x96, 0x96, 0x96}));
    ring.WriteToBuffer(src, 3);
    ring.QuickReset();
    EXPECT_EQ(ring.GetBufferFilledSizePerCh(), 0u);

    CSimpleBufferDsd buffer(4, 3);
    // Three channels are asked for and two are kept, so index 2 has no buffer. A new buffer starts
    // out filled with silence.
    EXPECT_EQ(buffer.GetNumChannels(), 2);
    EXPECT_EQ(buffer.GetBufferPointer(2), nullptr);
    EXPECT_EQ(Bytes(buffer.GetBufferPointer(1), buffer.GetBufferPointer(1) + 4), Bytes(4, 0x96));
}

TEST(CSdm5thCIFB, StaysSilentUntilTheFirstNonZeroBlock)
{
    CSdm5thCIFB sdm(2);
    Block zeros(2, 64);
    ByteBlock out(2, 8, 0);
    // Zeros into an unstarted modulator give the exact silence pattern and leave its delay values
    // at zero, so no idle noise is produced before the signal begins.
    EXPECT_EQ(sdm.Process(zeros.get(), out.get(), 64), 64);
    EXPECT_EQ(out.data[0], Bytes(8, 0x96));
    EXPECT_EQ(out.data[1], Bytes(8, 0x96));
    EXPECT_FALSE(sdm.IsStarted());
    EXPECT_EQ(sdm.GetDelayValue(0, 0), 0.0);

    Block tone = Tones(2, 64);
    EXPECT_EQ(sdm.Process(tone.get(), out.get(), 64), 64);
    EXPECT_TRUE(sdm.IsStarted());
    EXPECT_NE(sdm.GetDelayValue(0, 0), 0.0);
    // After a start, zero input no longer selects the fixed pattern, because the delay values
    // still hold signal. Only Reset returns the modulator to the silent state.
    sdm.Process(zeros.get(), out.get(), 64);
    EXPECT_NE(out.data[0], Bytes(8, 0x96)) << "a started modulator keeps modulating";
    sdm.Reset();
    EXPECT_FALSE(sdm.IsStarted());
    // The arguments are the delay index and the channel. Index 5 lies past the five delays 0 to 4,
    // and channel 2 past a two-channel modulator; both answer 0.0.
    EXPECT_EQ(sdm.GetDelayValue(5, 0), 0.0);
    EXPECT_EQ(sdm.GetDelayValue(0, 2), 0.0);
}

TEST(CSdm5thCIFB, ReportsClippingOnceAndPeaks)
{
    CSdm5thCIFB sdm(1);
    Block full(1, 4096, 1.0f);
    ByteBlock out(1, 512);
    sdm.Process(full.get(), out.get(), 4096);
    // Reading the flag clears it, so one clip is reported once. The form without an argument
    // behaves the same way.
    EXPECT_TRUE(sdm.IsClipped(0));
    EXPECT_FALSE(sdm.IsClipped(0));
    EXPECT_FALSE(sdm.IsClipped(1)) << "a channel outside the count";
    sdm.Process(full.get(), out.get(), 4096);
    EXPECT_TRUE(sdm.IsClipped());
    EXPECT_FALSE(sdm.IsClipped());

    CSdm5thCIFB meter(1);
    Block half(1, 64, 0.0f);
    half.data[0][10] = -0.5f;
    meter.Process(half.get(), out.get(), 64);
    // The lone sample of -0.5 is found by magnitude, not by sign. The first read also resets the
    // peak, so the second comes out 54 dB lower.
    EXPECT_NEAR(meter.GetPeakLeveldB(0), 0.0206f, 1e-4f);
    EXPECT_NEAR(meter.GetPeakLeveldB(0), -53.9794f, 1e-4f);
}

TEST(CSdm5thCIFB, GivesTheSameBytesForAnySplitOnceStarted)
{
    for (int channels : {1, 2, 3, 4})
    {
        const std::size_t frames = 8000;
        Block tone = Tones(channels, frames + 800);
        const auto run = [&](const std::vector<std::size_t>& splits)
        {
            CSdm5thCIFB sdm(channels);
            sdm.EnableDither(false);
            ByteBlock out(channels, (frames + 800) / 8 + 1, 0);
            // One common non-silent first call, then the rest in the given pieces.
            std::size_t at = 0;
            std::size_t produced = 0;
            // The shared 800-sample call starts the modulator at the same point in each run;
            // otherwise the length of the first piece could decide when silence ends.
            std::vector<std::size_t> pieces = {800};
            pieces.insert(pieces.end(), splits.begin(), splits.end());
            for (std::size_t piece : pieces)
            {
                std::vector<float*> in(4, nullptr);
                std::vector<std::uint8_t*> o(4, nullptr);
                for (int c = 0; c < channels; ++c)
                {
                    in[static_cast<std::size_t>(c)] = tone.data[static_cast<std::size_t>(c)].data() + at;
                    o[static_cast<std::size_t>(c)] =
                        out.data[static_cast<std::size_t>(c)].data() + produced / 8;
                }
                produced +=
                    static_cast<std::size_t>(sdm.Process(in.data(), o.data(), static_cast<int>(piece)));
                at += piece;
            }
            EXPECT_EQ(produced, frames + 800);
            return out.data;
        };
        const auto whole = run({frames});
        // The pieces 7 + 1 complete one byte and 13 + 3 complete two, so an unfinished byte must
        // be carried from call to call. The first six pieces add up to 4025, and the last takes
        // the rest.
        EXPECT_EQ(run({7, 1, 13, 3, 4000, 1, frames - 4025}), whole) << channels;
        EXPECT_EQ(run({frames / 2, frames / 2}), whole) << channels;
    }
}

TEST(CSdm5thCIFB, PlainAndVectorPathsAgreeBitForBit)
{
    if (!CSystemUtil::HasSSE())
        GTEST_SKIP() << "no vector path on this build";
#if defined(__x86_64__) || defined(__i386__)
    const std::uint32_t before = _mm_getcsr();
    // Both paths must run under the same rounding and denormal settings for a bit-exact
    // comparison. 0x1F80 is the default value of the SSE control register; the saved value goes
    // back at the end so that later tests are unaffected.
    _mm_setcsr(0x1F80);
#endif
    const std::size_t frames = 16384;
    for (int channels : {1, 2, 3, 4})
    {
        for (bool dither : {true, false})
        {
            Block tone = Tones(channels, frames);
            const auto run = [&]
            {
                CSdm5thCIFB sdm(channels);
                sdm.EnableDither(dither);
                ByteBlock out(channels, frames / 8);
                sdm.Process(tone.get(), out.get(), static_cast<int>(frames));
                // The five delay values of the last channel are compared too, since a small
                // difference in state might not have reached the output bits yet.
                std::vector<double> state;
                for (int i = 0; i < 5; ++i)
                    state.push_back(sdm.GetDelayValue(i, channels - 1));
                return std::make_pair(out.data, state);
            };
            const auto vector = run();
            // The lowest six bits are sticky exception flags that ordinary arithmetic sets, so
            // they are masked out.
            EXPECT_EQ(ControlWord() & ~0x3Fu, 0x1F80u) << "the control word is restored (status flags aside)";
            // The plain path applies for the lifetime of this object, up to the end of the loop
            // body. The vector run must come before it, and the next pass starts on the vector
            // path again.
            PlainPathScope plain;
            const auto plainResult = run();
            EXPECT_EQ(plainResult.first, vector.first) << channels << " channels, dither " << dither;
            EXPECT_EQ(plainResult.second, vector.second) << channels;
        }
    }
    for (int channels : {1, 2})
    {
        Block tone = Tones(channels, 4000);
        const auto front = [&](bool oversampling)
        {
            std::unique_ptr<CSdm5thCIFB> sdm;
            if (oversampling)
            {
                auto os = std::make_unique<COversamplingSdm>(channels);
                os->SetOversamplingRate(7);
                sdm = std::move(os);
            }
            else
            {
                sdm = std::make_unique<CDsdFilteredSdm>(channels);
            }
            // Sized for the oversampling case: 4000 x 7 = 28000 bits, or 3500 bytes, plus one. Any
            // bytes left unwritten stay 0 in both runs, so they do not disturb the comparison.
            ByteBlock out(channels, 4000 * 7 / 8 + 1);
            sdm->Process(tone.get(), out.get(), 4000);
            return out.data;
        };
        for (bool oversampling : {true, false})
        {
            const auto vector = front(oversampling);
            PlainPathScope plain;
            EXPECT_EQ(front(oversampling), vector)
                << channels << (oversampling ? " oversampling" : " filtered");
        }
    }
#if defined(__x86_64__) || defined(__i386__)
    _mm_setcsr(before);
#endif
}

TEST(CDsdFilter, ClampsItsTapsAndFilters)
{
    CDsdFilter filter(2);
    EXPECT_EQ(filter.GetNumTaps(), 73);
    EXPECT_EQ(filter.GetDelayOffsetInputSamples(), 36u);
    filter.SetFilterCoeffs(200, 2822400, 68000, 0.0);
    // A request for 200 taps is limited to 127, and an even 72 becomes 73. An odd count gives the
    // symmetric filter a centre tap and a whole-sample delay, (73 - 1) / 2 = 36.
    EXPECT_EQ(filter.GetNumTaps(), 127);
    filter.SetFilterCoeffs(72, 2822400, 68000, 0.0);
    EXPECT_EQ(filter.GetNumTaps(), 73);

    // A constant input settles to the filter's DC gain (sum of all taps).
    double dc = filter.GetCoeff(36);
    for (int k = 0; k < 36; ++k)
        dc += 2.0 * filter.GetCoeff(k);
    Block ones(2, 200, 1.0f);
    // Input and output are the same block. After 200 samples the 73-tap history holds only ones,
    // so the last output equals the DC gain.
    filter.Process(ones.get(), ones.get(), 200);
    EXPECT_NEAR(ones.data[0][199], dc, 1e-5);
    EXPECT_NEAR(dc, 1.0, 0.01);

    // The byte form expands all-ones bits to +1.
    filter.Reset();
    std::vector<float> shared(128);
    auto* bytes = reinterpret_cast<std::uint8_t*>(shared.data());
    std::fill(bytes, bytes + 16, 0xFF);
    std::uint8_t* in[2] = {bytes, nullptr};
    float* out[2] = {shared.data(), nullptr};
    // 16 bytes give 128 samples, again longer than the filter. The floats share memory with the
    // bytes, and the null second channel is skipped.
    EXPECT_EQ(filter.Process(in, out, 128), 128u);
    EXPECT_NEAR(shared[127], dc, 1e-5);
}

TEST(CDsdMeter, FindsExtremesAndResetsThem)
{
    CDsdMeter meter(1);
    // A window sums 48 bits, so real sums lie between -48 and 48. The reset values of -49 and 49
    // sit just outside that range, and the first window replaces them both.
    EXPECT_EQ(meter.GetLargestSum(0), -49.0f);
    EXPECT_EQ(meter.GetSmallestSum(0), 49.0f);
    float value = 0.0f;
    ByteBlock loud(1, 40, 0xFF);
    meter.SetDsdData(loud.get(), 40);
    EXPECT_EQ(meter.GetLargestSum(0), 48.0f);
    // The history starts as 0x96 bytes with sum 0, so the early windows lie between 0 and 48 and
    // the smallest sum remains 0.
    EXPECT_EQ(meter.GetSmallestSum(0), 0.0f) << "the first windows still see the silence of the reset";
    meter.GetMaxPcmValue(&value);
    // Full scale times the gain is 10^(6/20) = 1.9953. Reading the maximum resets the largest sum
    // only.
    EXPECT_NEAR(value, 1.9953f, 0.06f) << "gain 6.0 dB: a full-scale positive run reads about 2";
    EXPECT_EQ(meter.GetLargestSum(0), -49.0f);

    ByteBlock low(1, 300, 0x00);
    meter.SetDsdData(low.get(), 300);
    EXPECT_EQ(meter.GetSmallestSum(0), -48.0f);
    meter.GetMinPcmValue(&value);
    EXPECT_NEAR(value, -1.9953f, 0.06f);
    EXPECT_EQ(meter.GetSmallestSum(0), 49.0f);

    meter.SetDsdData(low.get(), 40);
    // Takes the larger magnitude, so a run of zeros bits reads as a positive value. Unlike the
    // separate maximum and minimum reads, it resets both extremes.
    meter.GetAbsPeakValue(&value);
    EXPECT_NEAR(value, 1.9953f, 0.06f);
    EXPECT_EQ(meter.GetLargestSum(0), -49.0f);
    EXPECT_EQ(meter.GetSmallestSum(0), 49.0f);
}
