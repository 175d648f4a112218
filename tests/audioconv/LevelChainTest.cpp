/*
 * Tests the gain, pan, DC-cut and fade stages, some by themselves and some through the chain that
 * joins them. Process works in place on the caller's buffers, so a second call on the same buffer
 * processes the first call's result. Filter state and fade position carry over between calls, and
 * the tests rely on that when they feed a signal in pieces.
 */
#include "library/audioconv/CDynamicControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// The comparison is on raw bytes, so even a multiplication that merely rounds would fail.
TEST(LevelChain, NewChainIsNeutralButMeasures)
{
    CDynamicControl chain(2);
    EXPECT_TRUE(chain.DirectModeIsSuggested());
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> l(1000), r(1000);
    for (std::size_t i = 0; i < l.size(); ++i)
    {
        l[i] = dist(rng);
        r[i] = dist(rng) * 1e-30f; // denormal-free tiny values pass untouched too
    }
    l[500] = 1.0f;
    const std::vector<float> l0 = l, r0 = r;
    float* buffer[2] = {l.data(), r.data()};
    EXPECT_EQ(chain.Process(buffer, 1000), 1000u);
    EXPECT_EQ(std::memcmp(l.data(), l0.data(), l.size() * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(r.data(), r0.data(), r.size() * sizeof(float)), 0);
    EXPECT_EQ(chain.GetPeakLeveldB(0), 0.0f);
    // Reading a peak also resets it, so the second read gives -200, the value for nothing
    // measured. Channel 1 has a peak near 1e-30, about -600 dB, and reports the floor of -60.
    // Channel 2 does not exist and gives -200 too.
    EXPECT_EQ(chain.GetPeakLeveldB(0), -200.0f);
    EXPECT_EQ(chain.GetPeakLeveldB(1), -60.0f);
    EXPECT_EQ(chain.GetPeakLeveldB(2), -200.0f);
    EXPECT_EQ(CDynamicControl(9).GetNumChannels(), 4);
}

// The gains are sqrt(2) x cos and sin of (pan + 1) x 45 degrees, so their squares add up to 2: at
// -0.5 the angle is 22.5 degrees, giving 1.3066 and 0.5412. Pan is clamped to -1..1, and a mono
// control stores 0 whatever is asked.
TEST(LevelChain, PanTable)
{
    const struct
    {
        int channels;
        float pan;
        float stored;
        float left;
        float right;
        bool bypass;
    } cases[] = {
        {2, -0.5f, -0.5f, 1.3065630f, 0.5411961f, false},
        {2, 0.0f, 0.0f, 1.0f, 1.0f, true},
        {2, -3.0f, -1.0f, 1.4142135f, 0.0f, false},
        {2, 1.0f, 1.0f, 0.0f, 1.4142135f, false},
        {1, 0.5f, 0.0f, 1.0f, 1.0f, true},
        {2, 0.5f, 0.5f, 0.5411961f, 1.3065630f, false},
    };
    for (const auto& c : cases)
    {
        CPanControl pan(static_cast<std::uint16_t>(c.channels));
        EXPECT_EQ(pan.SetPan(c.pan), c.stored);
        EXPECT_NEAR(pan.GetGain(0), c.left, 1e-6) << c.pan;
        EXPECT_NEAR(pan.GetGain(1), c.right, 1e-6) << c.pan;
        EXPECT_EQ(pan.IsBypassed(), c.bypass) << c.pan;
    }
    CDynamicControl chain(2);
    chain.SetPan(-0.5f);
    EXPECT_FALSE(chain.DirectModeIsSuggested());
    float l[2] = {1.0f, 1.0f}, r[2] = {1.0f, 1.0f};
    float* b[2] = {l, r};
    chain.Process(b, 2);
    EXPECT_NEAR(l[0], 1.3065630f, 1e-6);
    EXPECT_NEAR(r[1], 0.5411961f, 1e-6);
    chain.SetPan(0.0f);
    chain.SetGaindB(-6.0f);
    EXPECT_FALSE(chain.DirectModeIsSuggested());
    chain.Process(b, 2);
    // The sample still carries the pan gain from the first call, so -6 dB, a factor of 0.5011872,
    // comes on top of it.
    EXPECT_NEAR(l[0], 1.3065630f * 0.5011872f, 1e-6);
}

// In mode 1 rates up to 192000 share one coefficient and 2822400 takes the one closer to 1. For a
// constant input the output starts at the full 0.5 and shrinks by the coefficient per sample.
TEST(LevelChain, DcCutTable)
{
    const struct
    {
        int mode;
        std::uint32_t rate;
        float coefficient;
    } cases[] = {{0, 48000, 1.0f},      {1, 48000, 0.99987f},     {1, 44100, 0.99987f},
                 {1, 192000, 0.99987f}, {1, 2822400, 0.9999978f}, {2, 192001, 0.9999978f}};
    for (const auto& c : cases)
    {
        CDcCutFilter dc(1);
        dc.SetSampleRate(c.rate);
        dc.SetDcCutMode(c.mode);
        EXPECT_EQ(dc.GetCoefficient(), c.coefficient) << c.mode << " " << c.rate;
    }
    CDcCutFilter dc(1);
    dc.SetSampleRate(48000);
    dc.SetDcCutMode(1);
    std::vector<float> x(2000, 0.5f);
    float* b[1] = {x.data()};
    dc.Process(b, 2000);
    EXPECT_EQ(x[0], 0.5f);
    EXPECT_NEAR(x[1], 0.5f * 0.99987f, 1e-7);
    EXPECT_NEAR(x[1999], 0.5 * std::pow(0.99987, 1999), 1e-5);
    // A decaying tail settles far below hearing and never becomes a denormal number.
    std::vector<float> zeros(600000, 0.0f);
    float* z[1] = {zeros.data()};
    // The filter still remembers the 0.5 input, so the drop to zero starts a negative tail that
    // decays over this call.
    dc.Process(z, 600000);
    for (float v : zeros)
        ASSERT_NE(std::fpclassify(v), FP_SUBNORMAL);
    EXPECT_LT(std::fabs(zeros.back()), 1e-20f);
}

// Together the fades may fill the total less one second, and any excess is taken half from each.
// In the last row 2 s + 1 s in a 3 s total is 1 s too much, leaving 1.5 s and 0.5 s, or 66150 and
// 22050 frames. Type 0 means no fade, whatever its time.
TEST(LevelChain, FadeFitting)
{
    const struct
    {
        std::uint32_t rate;
        double total;
        int inType;
        double in;
        int outType;
        double out;
        std::int64_t inFrames;
        std::int64_t outFrames;
    } cases[] = {
        {48000, 10.0, 1, 6.0, 1, 6.0, 216000, 216000},
        {48000, 0.5, 0, 0.0, 0, 0.0, 0, 0},
        {48000, 0.5, 1, 0.2, 1, 0.2, 0, 0},
        {48000, 10.0, 1, 2.0, 0, 5.0, 96000, 0},
        {44100, 3.0, 2, 1.0, 1, 0.5, 44100, 22050},
        {44100, 3.0, 2, 2.0, 1, 1.0, 66150, 22050},
    };
    for (const auto& c : cases)
    {
        CDynamicControl chain(1);
        chain.SetSampleRate(c.rate);
        chain.SetTotalTimeSecond(c.total);
        chain.SetFadeParams(c.inType, static_cast<float>(c.in), c.outType, static_cast<float>(c.out));
        EXPECT_EQ(chain.GetFadeInStopSample(), c.inFrames) << c.total << " " << c.in << " " << c.out;
        EXPECT_EQ(chain.GetFadeOutStartSample(), static_cast<std::int64_t>(c.rate * c.total) - c.outFrames);
        EXPECT_DOUBLE_EQ(chain.GetFadeInTimeSecond(), static_cast<double>(c.inFrames) / c.rate);
    }
}

// The fade-out gain at frame n is (3999 - n) / 1000, which gives 0.499 at 3500 and exactly 0 on
// the last frame. Blocks of 250 make the fades depend on the carried position.
TEST(LevelChain, FadesFollowThePosition)
{
    CDynamicControl chain(1);
    chain.SetSampleRate(1000);
    chain.SetTotalTimeSecond(4.0);
    chain.SetFadeParams(2, 1.0f, 1, 1.0f);
    std::vector<float> ones(4000, 1.0f);
    for (std::size_t at = 0; at < ones.size(); at += 250)
    {
        float* b[1] = {ones.data() + at};
        chain.Process(b, 250);
    }
    EXPECT_EQ(ones[0], 0.0f);
    EXPECT_NEAR(ones[500], 0.25f, 1e-6); // squared at the middle of the fade-in
    EXPECT_EQ(ones[2000], 1.0f);
    EXPECT_NEAR(ones[3500], 0.499f, 1e-6);
    EXPECT_EQ(ones[3999], 0.0f);
}
} // namespace
