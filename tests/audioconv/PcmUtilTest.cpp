/*
 * Checks the sample conversion, byte packing, level, fade and block helpers against worked values,
 * and the small buffer and data helpers beside them. Block calls take an array of channel
 * pointers, a frame count and a channel count, and most return the number of frames handled. Fades
 * and clipping run twice, once as the library stands and once under a PlainPathScope, so both code
 * paths must meet the same expectations. That switch is global to the library, so a scope has to
 * end before the next vector run starts.
 */
#include "library/audioconv/CDataUtil.h"
#include "library/audioconv/CPcmUtil.h"
#include "library/audioconv/CSimpleBufferPcm.h"
#include "library/audioconv/CSystemUtil.h"
#include "tests/audioconv/PlainPathScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
using Sample = CPcmUtil::Sample;

TEST(PcmUtil, FloatToSignedIntTable)
{
    // The scale is 2^31 and the result is cut toward zero: 0.5 gives 1073741824, 1e-9 gives 2.147
    // and so 2, and -3e-10 gives -0.64 and so 0. Out-of-range input and infinities clamp to plus
    // or minus 2147483647, so -2147483648 is not produced even for -1.0. NaN of either sign
    // becomes 0.
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float in;
        Sample out;
    } cases[] = {
        {1.0f, 2147483647}, {-1.0f, -2147483647}, {-1.5f, -2147483647}, {-3.0e-10f, 0},
        {0.5f, 1073741824}, {-0.5f, -1073741824}, {std::nanf(""), 0},   {-std::nanf(""), 0},
        {inf, 2147483647},  {-inf, -2147483647},  {2.0f, 2147483647},   {1.0e-9f, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPcmUtil::FloatToSignedInt(c.in), c.out) << c.in;

    // The block form must apply the same rules as the single-sample form. The last two arguments
    // are the source and destination offsets, so the three results start at dst[1] and the 7 in
    // dst[0] has to survive. 0.25 x 2^31 is 536870912.
    float src[3] = {0.25f, std::nanf(""), -inf};
    Sample dst[4] = {7, 7, 7, 7};
    float* s[1] = {src};
    Sample* d[1] = {dst};
    EXPECT_EQ(CPcmUtil::FloatToSignedInt(s, d, 3, 1, 0, 1), 3u);
    EXPECT_EQ(dst[0], 7);
    EXPECT_EQ(dst[1], 536870912);
    EXPECT_EQ(dst[2], 0);
    EXPECT_EQ(dst[3], -2147483647);
}

TEST(PcmUtil, SignedIntToFloat)
{
    // 0x7FFFFFFF / 2^31 is just under 1, but a float has 24 significant bits, so it rounds to
    // exactly 1.0f. The most negative sample gives exactly -1.0f.
    Sample src[3] = {0x40000000, static_cast<Sample>(0x80000000u), 0x7FFFFFFF};
    float dst[3] = {};
    Sample* s[1] = {src};
    float* d[1] = {dst};
    CPcmUtil::SignedIntToFloat(s, d, 3, 1, 0, 0);
    EXPECT_EQ(dst[0], 0.5f);
    EXPECT_EQ(dst[1], -1.0f);
    EXPECT_EQ(dst[2], 1.0f);

    // Every value, not only the exact ones, rounds as the quotient by 2^31
    // taken in double and rounded once to float.
    std::mt19937 random(7);
    // These sit on rounding edges. 0x00FFFFFF fits in 24 bits and is exact, while 0x01000001 needs
    // 25 and is a tie. Near full scale floats are 128 apart: 0x7FFFFFC0 is a tie that goes up to
    // 2^31, and 0x7FFFFF40 is a tie that goes down to 0x7FFFFF00.
    std::vector<Sample> values = {1,          -1,         0x7FFFFFFF, -0x7FFFFFFF,
                                  0x00FFFFFF, 0x01000001, 0x7FFFFFC0, 0x7FFFFF40};
    for (int i = 0; i < 100000; ++i)
        values.push_back(static_cast<Sample>(random()));
    // Reading starts at source index 2 and writing at destination index 3, so values[i] lands in
    // converted[i + 1] and the frame count is two less than the size. The 9.0 fill shows whether
    // anything was written ahead of the destination offset.
    std::vector<float> converted(values.size() + 3, 9.0f);
    Sample* from[1] = {values.data()};
    float* to[1] = {converted.data()};
    CPcmUtil::SignedIntToFloat(from, to, static_cast<std::uint32_t>(values.size() - 2), 1, 2, 3);
    EXPECT_EQ(converted[2], 9.0f);
    // ASSERT stops at the first mismatch, which keeps a broken conversion from printing some
    // hundred thousand failures.
    for (std::size_t i = 2; i < values.size(); ++i)
        ASSERT_EQ(converted[i + 1], static_cast<float>(static_cast<double>(values[i]) / 2147483648.0))
            << values[i];
}

TEST(PcmUtil, EncodeDecodeRoundTripsInBothByteOrders)
{
    for (int bits : {16, 24, 32})
    {
        for (bool big : {false, true})
        {
            const int bytes = bits / 8;
            // Keeps the top bits that survive the width, for example 0xFFFF0000 at 16 bits, where
            // 0x12345678 becomes 0x12340000. Encoding rounds away lower bits, so an unmasked value
            // could not come back equal.
            const Sample mask = bits == 32 ? -1 : static_cast<Sample>(0xFFFFFFFFu << (32 - bits));
            std::vector<Sample> left = {0, 0x12345678 & mask, static_cast<Sample>(0x80000000u),
                                        0x7FFFFFFF & mask};
            // Values differ from the left channel so that mixed-up channels show. At 16 bits -256
            // masks to -65536, the smallest negative step.
            std::vector<Sample> right = {-256 & mask, 0x01000000, 0x7F000000,
                                         static_cast<Sample>(0xFF000000u)};
            Sample* src[2] = {left.data(), right.data()};
            // Four frames of two channels, so 16, 24 or 32 bytes. The 0xAA fill makes a byte the
            // encoder failed to write show up after decoding.
            std::vector<std::uint8_t> stream(static_cast<std::size_t>(4 * 2 * bytes), 0xAA);
            const std::uint32_t n = big ? CPcmUtil::EncodeStreamMsb1(src, stream.data(), 4, 2, bits, 0)
                                        : CPcmUtil::EncodeStreamLsb1(src, stream.data(), 4, 2, bits, 0);
            ASSERT_EQ(n, 4u);
            std::vector<Sample> l2(4), r2(4);
            Sample* dst[2] = {l2.data(), r2.data()};
            if (big)
                CPcmUtil::DecodeStreamMsb1(stream.data(), dst, 4, 2, bits, 0);
            else
                CPcmUtil::DecodeStreamLsb1(stream.data(), dst, 4, 2, bits, 0);
            // Equality here proves that encoder and decoder agree with each other. The actual byte
            // order is pinned by the layout test that follows, since the same swap in both would
            // cancel out.
            EXPECT_EQ(l2, left) << bits << (big ? " big" : " little");
            EXPECT_EQ(r2, right) << bits << (big ? " big" : " little");
        }
    }
}

TEST(PcmUtil, EncodeByteLayoutAndSaturation)
{
    // Less than half a 16-bit step below full scale: rounds up, saturates, writes FF 7F.
    Sample nearFull[1] = {0x7FFFC000};
    // Adding the half step, 0x7FFFC000 + 0x8000, passes the largest signed value, so without
    // saturation the sample would wrap to negative full scale.
    Sample* src[1] = {nearFull};
    std::uint8_t out[4] = {};
    CPcmUtil::EncodeStreamLsb1(src, out, 1, 1, 16, 0);
    EXPECT_EQ(out[0], 0xFF);
    EXPECT_EQ(out[1], 0x7F);
    CPcmUtil::EncodeStreamMsb1(src, out, 1, 1, 16, 0);
    EXPECT_EQ(out[0], 0x7F);
    EXPECT_EQ(out[1], 0xFF);
    // At 32 bits the four bytes are written as they are.
    Sample value[1] = {0x7FFFC001};
    src[0] = value;
    CPcmUtil::EncodeStreamLsb1(src, out, 1, 1, 32, 0);
    EXPECT_EQ(std::vector<int>(out, out + 4), (std::vector<int>{0x01, 0xC0, 0xFF, 0x7F}));
    // Half a 24-bit step rounds the 24-bit value up.
    Sample half[1] = {0x00000080};
    src[0] = half;
    // A 24-bit sample drops 8 bits, so half a step is 0x80: 0x80 + 0x80 = 0x100, whose top 24 bits
    // are 1. Three bytes are compared because out[3] still holds the last byte of the 32-bit
    // write.
    CPcmUtil::EncodeStreamMsb1(src, out, 1, 1, 24, 0);
    EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{0x00, 0x00, 0x01}));
    // Unsupported widths convert nothing.
    EXPECT_EQ(CPcmUtil::EncodeStreamLsb1(src, out, 1, 1, 12, 0), 0u);
    EXPECT_EQ(CPcmUtil::DecodeStreamLsb1(out, src, 1, 1, 40, 0), 0u);
}

// Entry i stands for 0.5 x i - 60 dB, so the 128 entries run from -60 dB to +3.5 dB in
// half-decibel steps, with full scale at index 120.
TEST(PcmUtil, DecibelLookupTable)
{
    EXPECT_FLOAT_EQ(CPcmUtil::m_afdBToPeakValueTable[0], 0.001f);
    EXPECT_FLOAT_EQ(CPcmUtil::m_afdBToPeakValueTable[120], 1.0f);
    EXPECT_NEAR(CPcmUtil::m_afdBToPeakValueTable[127], 1.4962f, 1e-4);
    for (int i = 0; i < 128; ++i)
        EXPECT_FLOAT_EQ(CPcmUtil::m_afdBToPeakValueTable[i],
                        static_cast<float>(std::pow(10.0, (0.5 * i - 60) / 20)));
    // The result is the level of the first entry that is not below the peak. 0.95 lies above the
    // -0.5 dB entry (0.94406) and so reads 0 dB, while 0.944 lies just under it and reads -0.5 dB.
    // Peaks beyond the table and NaN give the top entry, and zero gives the bottom one.
    const struct
    {
        float peak;
        float dB;
    } cases[] = {{1.0f, 0.0f},    {0.0f, -60.0f}, {0.001f, -60.0f}, {2.0f, 3.5f},  {0.95f, 0.0f},
                 {0.944f, -0.5f}, {1.4f, 3.0f},   {1.42f, 3.5f},    {0.5f, -6.0f}, {std::nanf(""), 3.5f}};
    for (const auto& c : cases)
        EXPECT_EQ(CPcmUtil::AbsMaxSignalTodB(c.peak), c.dB) << c.peak;
    // The largest magnitude is the negative sample, so the sign must be dropped before the lookup.
    // 0.5 is -6.02 dB, and the first entry not below it is -6 dB.
    float block[4] = {0.1f, -0.5f, 0.2f, 0.0f};
    EXPECT_EQ(CPcmUtil::GetPeakLeveldB(block, 4), -6.0f);
}

// One fade call and the gains it should produce. position is where the block's first frame lies
// relative to the start of the fade and may be negative; a length of 0 means the block's own
// length; a nonzero curve squares the gain.
struct FadeCase
{
    const char* name;
    bool fadeIn;
    std::uint32_t frames;
    std::uint32_t length;
    std::int64_t position;
    int curve;
    std::vector<float> expected; // applied to a block of ones
};

TEST(PcmUtil, FadeTable)
{
    // Fade-in gain is (position + i) / length and fade-out gain is 1 - (position + i + 1) /
    // length, both limited to 0..1. With position -2 and length 4 a fade-in gives 0, 0, 0, 0.25.
    // With position 0 a fade-in therefore starts at exactly 0, and a fade-out over its full length
    // ends at exactly 0.
    const std::vector<FadeCase> cases = {
        {"in, wholly before the region", true, 4, 10, -100, 0, {0, 0, 0, 0}},
        {"in, after the region", true, 4, 10, 11, 0, {1, 1, 1, 1}},
        {"in, length 0 spans this block", true, 4, 0, 0, 0, {0, 0.25f, 0.5f, 0.75f}},
        {"in, straddling the start", true, 4, 4, -2, 0, {0, 0, 0, 0.25f}},
        {"in, squared", true, 4, 4, 0, 1, {0, 0.0625f, 0.25f, 0.5625f}},
        {"in, curve 2 also squares", true, 2, 2, 0, 2, {0, 0.25f}},
        {"out, pos 0 and len n", false, 4, 4, 0, 0, {0.75f, 0.5f, 0.25f, 0}},
        {"out, before the region copies", false, 3, 4, -10, 0, {1, 1, 1}},
        {"out, after the region is silent", false, 3, 4, 5, 0, {0, 0, 0}},
        {"out, squared", false, 4, 4, 0, 1, {0.5625f, 0.25f, 0.0625f, 0}},
    };
    for (bool plain : {false, true})
    {
        // The pointer stays empty on the vector pass. On the plain pass its destructor switches
        // the vector paths on again at the end of the iteration, whatever their state was before,
        // so these scopes must not be nested.
        std::unique_ptr<PlainPathScope> scope;
        if (plain)
            scope = std::make_unique<PlainPathScope>();
        for (const auto& c : cases)
        {
            // The source is all ones, so the output is the gain itself. -7 is outside the gain
            // range and exposes frames that were not written.
            std::vector<float> ones(c.frames, 1.0f), out(c.frames, -7.0f);
            float* s[1] = {ones.data()};
            float* d[1] = {out.data()};
            const std::uint32_t r = c.fadeIn
                                        ? CPcmUtil::FadeIn(s, d, c.frames, 1, c.length, c.position, c.curve)
                                        : CPcmUtil::FadeOut(s, d, c.frames, 1, c.length, c.position, c.curve);
            EXPECT_EQ(r, c.frames) << c.name;
            for (std::uint32_t i = 0; i < c.frames; ++i)
                EXPECT_NEAR(out[i], c.expected[i], 1e-6)
                    << c.name << " frame " << i << (plain ? " plain" : "");
        }
    }
    // Zero frames must return 0 and leave x alone; a fade-in from position 0 would otherwise have
    // zeroed it. The next call then works in place with a start gain of 0.5 and no step, and curve
    // 1 squares it to 0.25.
    float x[1] = {1.0f};
    float* s[1] = {x};
    EXPECT_EQ(CPcmUtil::FadeIn(s, s, 0, 1, 10, 0, 0), 0u);
    EXPECT_EQ(CPcmUtil::Fade(s, s, 1, 1, 0.5f, 0.0f, 1), 1u);
    EXPECT_EQ(x[0], 0.25f);
}

TEST(PcmUtil, LongFadeInEndsAtItsLastStep)
{
    // A whole-sample fade: the gain is computed per frame, not accumulated, so it ends at (L - 1) / L.
    const std::uint32_t L = 2400000;
    for (bool plain : {false, true})
    {
        std::unique_ptr<PlainPathScope> scope;
        if (plain)
            scope = std::make_unique<PlainPathScope>();
        std::vector<float> ones(L, 1.0f);
        float* s[1] = {ones.data()};
        CPcmUtil::FadeIn(s, s, L, 1, L, 0, 0);
        EXPECT_EQ(ones[0], 0.0f);
        EXPECT_NEAR(ones[L - 1], (L - 1.0) / L, 1e-6) << (plain ? "plain" : "vector");
        EXPECT_NEAR(ones[L / 2], 0.5, 1e-6);
    }
}

// Lengths 0 to 9 cover an empty block, blocks shorter than four floats, and one or two groups of
// four with a remainder. The four start offsets cover each position a float can have within 16
// bytes.
TEST(PcmUtil, VectorPathsEqualPlainPathsAtEveryLengthAndMisalignment)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> dist(-1.5f, 1.5f);
    for (std::uint32_t frames = 0; frames <= 9; ++frames)
    {
        for (std::uint32_t mis = 0; mis < 4; ++mis)
        {
            // The largest offset plus the longest block is 3 + 9 = 12, which fits in 16. Inputs
            // reach 1.5 so that clipping has work to do.
            alignas(16) float storage[16];
            for (float& v : storage)
                v = dist(rng);
            float* src = storage + mis;
            ASSERT_EQ(CPcmUtil::GetAlignedOffsetSamples(src), mis);
            float* s[1] = {src};
            auto run = [&](bool plain, std::vector<float>& results)
            {
                std::unique_ptr<PlainPathScope> scope;
                if (plain)
                    scope = std::make_unique<PlainPathScope>();
                const std::uint32_t before = CSystemUtil::GetControlWord();
                alignas(16) float out[16];
                // The destination has the same misalignment as the source, so source and
                // destination are aligned or misaligned together.
                float* d[1] = {out + mis};
                results.clear();
                CPcmUtil::ChangeAmplitude(s, d, frames, 1, 0.7f);
                results.insert(results.end(), d[0], d[0] + frames);
                CPcmUtil::Clip(s, d, frames, 1, -1.0f, 1.0f);
                results.insert(results.end(), d[0], d[0] + frames);
                // The gain runs from 0.05 up to 0.85 over nine frames before squaring, and the
                // next fade falls from 0.95 to 0.15, so both ramps stay inside 0..1.
                CPcmUtil::Fade(s, d, frames, 1, 0.05f, 0.1f, 1);
                results.insert(results.end(), d[0], d[0] + frames);
                CPcmUtil::Fade(s, d, frames, 1, 0.95f, -0.1f, 0);
                results.insert(results.end(), d[0], d[0] + frames);
                results.push_back(CPcmUtil::GetMaximumAbsValue(s, frames, 1));
                // Whatever a block call changes in the control word while it runs, it must put
                // back, or later arithmetic in the caller would be affected.
                EXPECT_EQ(CSystemUtil::GetControlWord(), before);
            };
            std::vector<float> vector, plain;
            run(false, vector);
            run(true, plain);
            ASSERT_EQ(vector.size(), plain.size());
            // The two paths may differ in the last bits of a float, so the tolerance is a little
            // over one rounding step and grows with the value.
            for (std::size_t i = 0; i < vector.size(); ++i)
                EXPECT_NEAR(vector[i], plain[i], 2e-7f * (1.0f + std::fabs(plain[i])))
                    << frames << " frames, misalignment " << mis << ", value " << i;
        }
    }
}

TEST(PcmUtil, ClipNaNAndSilence)
{
    float v[6] = {0.3f, 1.7f, -2.0f, std::nanf(""), 1.0f, -1.0f};
    float out[6];
    float* s[1] = {v};
    float* d[1] = {out};
    for (bool plain : {false, true})
    {
        std::unique_ptr<PlainPathScope> scope;
        if (plain)
            scope = std::make_unique<PlainPathScope>();
        // NaN comes out as the lower limit. That also makes the exact comparison possible, because
        // NaN never compares equal to itself.
        CPcmUtil::Clip(s, d, 6, 1, -1.0f, 1.0f);
        EXPECT_EQ(std::vector<float>(out, out + 6),
                  (std::vector<float>{0.3f, 1.0f, -1.0f, -1.0f, 1.0f, -1.0f}));
    }
    // Negative zero counts as silence, but NaN does not.
    float z[3] = {0.0f, -0.0f, 0.0f};
    float* zs[1] = {z};
    EXPECT_TRUE(CPcmUtil::IsSilent(zs, 3, 1));
    z[1] = std::nanf("");
    EXPECT_FALSE(CPcmUtil::IsSilent(zs, 3, 1));
    // A NaN in the middle must neither become the peak nor hide the larger sample after it.
    float nanPeak[5] = {0.1f, std::nanf(""), -0.4f, 0.2f, 0.0f};
    float* ns[1] = {nanPeak};
    EXPECT_EQ(CPcmUtil::GetMaximumAbsValue(ns, 5, 1), 0.4f);
}

TEST(PcmUtil, BlockOperationsSkipNullDestinations)
{
    float a[3] = {1, 2, 3};
    float b[3] = {4, 5, 6};
    float* src[2] = {a, b};
    float out0[3] = {};
    // A null entry means that channel is not wanted. The call must skip it and still report the
    // full frame count.
    float* dst[2] = {out0, nullptr};
    EXPECT_EQ(CPcmUtil::Copy(src, dst, 3, 2), 3u);
    EXPECT_EQ(out0[2], 3.0f);
    EXPECT_EQ(CPcmUtil::ChangeAmplitude(src, dst, 3, 2, 2.0f), 3u);
    EXPECT_EQ(out0[2], 6.0f);
    const float values[2] = {0.5f, 9.0f};
    CPcmUtil::AddValue(values, dst, 3, 2);
    // The doubled first sample, 2.0, plus 0.5. The 9.0 belongs to the null channel and goes
    // nowhere.
    EXPECT_EQ(out0[0], 2.5f);
    float inter[6] = {1, 10, 2, 20, 3, 30};
    float l[3], r[3];
    float* lr[2] = {l, r};
    CPcmUtil::InterleavedToNonInterleaved(inter, lr, 3, 2, 0);
    EXPECT_EQ(r[2], 30.0f);
    EXPECT_EQ(l[1], 2.0f);
}

TEST(SimpleBufferPcm, ChannelsAreCappedAtTwo)
{
    // Six channels are asked for and two are kept, so index 2 is already out of range and yields
    // null. New buffers start at zero.
    CSimpleBufferPcm buffer(1024, 6);
    EXPECT_EQ(buffer.GetNumChannels(), 2);
    EXPECT_EQ(buffer.GetBufferPointer(2), nullptr);
    ASSERT_NE(buffer.GetBufferPointer(1), nullptr);
    EXPECT_EQ(buffer.GetBufferPointer(1)[1023], 0.0f);
    const float values[2] = {0.5f, -0.5f};
    buffer.FillValue(values);
    buffer.AddValue(values);
    EXPECT_EQ(buffer.GetBufferPointer(1)[7], -1.0f);
    // Clears the one channel it names; channel 1 keeps the -1.0 made by filling with -0.5 and
    // adding -0.5.
    buffer.Reset(0);
    EXPECT_EQ(buffer.GetBufferPointer(0)[7], 0.0f);
    EXPECT_EQ(buffer.GetBufferPointer(1)[7], -1.0f);
}

TEST(DataUtil, BytesAndTime)
{
    const std::uint8_t bytes[12] = {0x12, 0x34, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // The same two bytes read as 0x1234 = 4660 or 0x3412 = 13330. Counts above 8 are limited to 8,
    // so a request for 12 bytes equals one for 8.
    EXPECT_EQ(CDataUtil::BigEndian(bytes, 2), 4660u);
    EXPECT_EQ(CDataUtil::LittleEndian(bytes, 2), 13330u);
    EXPECT_EQ(CDataUtil::BigEndian(bytes, 12), CDataUtil::BigEndian(bytes, 8));
    std::uint8_t out[4] = {};
    // A short write keeps the low bytes of the value: three bytes of 0x01020304 are 2, 3, 4, and
    // the leading 1 is dropped.
    CDataUtil::BigEndian(out, 0x01020304, 3);
    EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{2, 3, 4}));
    CDataUtil::LittleEndian(out, 0x01020304, 4);
    EXPECT_EQ(std::vector<int>(out, out + 4), (std::vector<int>{4, 3, 2, 1}));
    int h = 0, m = 0;
    float s = 0;
    // 3725.5 s is 3600 + 120 + 5.5, and the reverse call must restore it.
    CDataUtil::SecondToTime(3725.5, &h, &m, &s);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(m, 2);
    EXPECT_FLOAT_EQ(s, 5.5f);
    EXPECT_DOUBLE_EQ(CDataUtil::TimeToSecond(1, 2, 5.5f), 3725.5);
    EXPECT_DOUBLE_EQ(CDataUtil::SampleToSecond(96000, 48000), 2.0);
    EXPECT_NEAR(CDataUtil::AmplitudeTodB(0.5f), -6.0206f, 1e-4);
    EXPECT_NEAR(CDataUtil::DBToAmplitude(-6.0206f), 0.5f, 1e-5);
}
} // namespace
