/*
 * Checks the filter design classes from the window up: the Kaiser window's shape and edges, the
 * low-pass taps built on it, and the oversampling prototype designed at a multiplied rate. Setters
 * may be called again after coefficients have been read, and later reads must follow the new
 * settings. Expected values come from closed formulas or from symmetry, so most can be worked out
 * again by hand. Tolerances are tight, and some comparisons are exact.
 */
#include "library/audioconv/CFirLpfCoeffs.h"
#include "library/audioconv/CKaiserWindowCoeffs.h"
#include "library/audioconv/COversamplingFilterCoeffs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
// Three ranges are covered: up to 21 dB alpha is exactly 0, 35 dB falls in the curved middle
// range, and from 80 dB on it is linear, 0.1102 x (80 - 8.7) = 7.85726. The untouched object at
// the end shows that the default is 80 dB.
TEST(KaiserWindow, AlphaFromAttenuation)
{
    const struct
    {
        double dB;
        double alpha;
        double tolerance;
    } cases[] = {{21.0, 0.0, 0.0},      {10.0, 0.0, 0.0},        {35.0, 2.7828933705, 1e-9},
                 {80.0, 7.85726, 1e-9}, {100.0, 10.06126, 1e-9}, {120.0, 12.26526, 1e-9}};
    for (const auto& c : cases)
    {
        CKaiserWindowCoeffs window;
        EXPECT_EQ(window.SetSideLobeAttenuation(c.dB), c.dB);
        EXPECT_NEAR(window.GetAlpha(), c.alpha, c.tolerance) << c.dB;
    }
    CKaiserWindowCoeffs defaults;
    EXPECT_NEAR(defaults.GetAlpha(), 7.85726, 1e-9);
}

TEST(KaiserWindow, ValuesAndEdges)
{
    CKaiserWindowCoeffs window;
    window.SetSideLobeAttenuation(21.0);
    window.SetFilterLength(9);
    for (int n = 0; n < 9; ++n)
        EXPECT_DOUBLE_EQ(window.GetFilterCoeff(n), 1.0); // rectangular
    // Indices outside 0 to 8 give 0 even for the rectangular window, so a caller may read past
    // either end.
    EXPECT_EQ(window.GetFilterCoeff(9), 0.0);
    EXPECT_EQ(window.GetFilterCoeff(-1), 0.0);

    window.SetSideLobeAttenuation(100.0);
    EXPECT_NEAR(window.GetFilterCoeff(4), 1.0, 1e-15);
    EXPECT_DOUBLE_EQ(window.GetFilterCoeff(0), window.GetFilterCoeff(8));
    // I0 by its 15-term series: w(0) = 1 / I0(alpha).
    EXPECT_NEAR(window.GetFilterCoeff(0), 1.0 / window.BesselFunction(window.GetAlpha()), 1e-15);
    EXPECT_NEAR(window.BesselFunction(1.0), 1.2660658777520082, 1e-12);
    // With length 0 only the series' constant term is left, which is 1 for any argument.
    window.SetBesselFunctionLength(0);
    EXPECT_EQ(window.BesselFunction(3.0), 1.0);

    // A window of one tap is the single value 1 (not NaN).
    window.SetBesselFunctionLength(15);
    // With one tap, the usual position 2n / (N - 1) - 1 would be 0 / 0.
    window.SetFilterLength(1);
    EXPECT_DOUBLE_EQ(window.GetFilterCoeff(0), 1.0);
}

TEST(KaiserWindow, KeptValuesFollowEverySetting)
{
    // A window already evaluated, then changed by one setting, gives what a window set up that way from the
    // start gives, bit for bit.
    const std::function<void(CKaiserWindowCoeffs&)> settings[] = {
        [](CKaiserWindowCoeffs& w) { w.SetFilterLength(34); },
        [](CKaiserWindowCoeffs& w) { w.SetFilterLength(15); },
        [](CKaiserWindowCoeffs& w) { w.SetSideLobeAttenuation(120.0); },
        [](CKaiserWindowCoeffs& w) { w.SetBesselFunctionLength(6); },
    };
    int index = 0;
    for (const auto& setting : settings)
    {
        CKaiserWindowCoeffs reused;
        reused.SetFilterLength(33);
        // The values are discarded; reading them makes the object evaluate its window before the
        // setting changes.
        for (int n = 0; n < 33; ++n)
            reused.GetFilterCoeff(n);
        setting(reused);

        CKaiserWindowCoeffs fresh;
        fresh.SetFilterLength(33);
        setting(fresh);
        // The range goes past both ends of the longest window. After shrinking to 15 taps, the
        // indices 15 to 32 must read 0, not what was there for 33.
        for (int n = -1; n <= 34; ++n)
            EXPECT_EQ(reused.GetFilterCoeff(n), fresh.GetFilterCoeff(n))
                << "setting " << index << ", n " << n;
        ++index;
    }
}

TEST(FirLpf, TapsAndDelay)
{
    CFirLpfCoeffs lpf;
    EXPECT_EQ(lpf.GetDelayOffsetInputSamples(), 24u); // defaults: 48 taps, 2822400 Hz, 158000 Hz
    EXPECT_EQ(lpf.GetFilterCoeff(48), 0.0);
    lpf.SetSideLobeAttenuation(100.0);
    lpf.SetFilterLength(33);
    lpf.SetSampleRate(48000);
    lpf.SetCutoffFreq(12000);
    EXPECT_EQ(lpf.SetGain(0.0), 0.0);
    EXPECT_DOUBLE_EQ(lpf.GetFilterCoeff(16), 0.5); // centre: gain x 2 fc / fs
    for (int n = 0; n < 16; ++n)
        EXPECT_DOUBLE_EQ(lpf.GetFilterCoeff(n), lpf.GetFilterCoeff(32 - n));
    const double t3 = lpf.GetFilterCoeff(13);
    // Tap 13 lies 3 before the centre 16, so x is -3 x pi / 2. The qualified call below fetches
    // the bare window value, which the filter's own method of the same name would hide.
    const double x = -3.0 * 6.283185307179586 * 12000 / 48000;
    EXPECT_NEAR(t3, std::sin(x) / x * 0.5 * lpf.CKaiserWindowCoeffs::GetFilterCoeff(13), 1e-15);
    lpf.SetGain(-6.0);
    // The gain is an amplitude in dB: -6 dB is 10^(-6 / 20), about 0.501 of the tap at 0 dB.
    EXPECT_NEAR(lpf.GetFilterCoeff(13), t3 * std::pow(10.0, -0.3), 1e-15);

    CFirLpfCoeffs one;
    one.SetFilterLength(1);
    one.SetSampleRate(44100);
    one.SetCutoffFreq(11025);
    EXPECT_DOUBLE_EQ(one.GetFilterCoeff(0), 0.5);
}

TEST(OversamplingDesign, PrototypeOf160Over147)
{
    COversamplingFilterCoeffs proto;
    proto.SetSideLobeAttenuation(120.0);
    proto.SetBesselFunctionLength(15);
    proto.SetSampleRate(44100);
    EXPECT_EQ(proto.SetOversamplingRate(160), 160);
    // 15361 is 160 x 96 + 1, which puts the centre on tap 7680 with 48 input samples on either
    // side.
    proto.SetFilterLength(15361);
    proto.SetCutoffFreq(22050);
    proto.SetGain(0.0);
    EXPECT_EQ(proto.GetSampleRate(), 7056000);
    // The centre is 2 x 22050 / 7056000 = 1 / 160, scaled by the oversampling rate to 1.
    EXPECT_EQ(proto.GetFilterCoeff(7680), 1.0);
    EXPECT_NEAR(proto.GetFilterCoeff(7679), 0.99993564636751442, 1e-12);
    // With the cutoff at half the base rate, the taps whole input samples away from the centre
    // vanish, so that phase passes input samples unchanged. The bound is not 0 because the sine of
    // a rounded multiple of pi is not exactly 0.
    for (int k = 1; k <= 48; ++k)
    {
        EXPECT_LT(std::fabs(proto.GetFilterCoeff(7680 + 160 * k)), 1e-15) << k;
        EXPECT_LT(std::fabs(proto.GetFilterCoeff(7680 - 160 * k)), 1e-15) << k;
    }
    // 37 shares no factor with 160, so the 208 indices tested reach all 160 phases.
    for (int n = 0; n < 7680; n += 37)
        EXPECT_EQ(proto.GetFilterCoeff(n), proto.GetFilterCoeff(15360 - n)) << n;
    EXPECT_EQ(proto.GetDelayOffsetInputSamples(), 48u);
}

TEST(OversamplingDesign, Delays)
{
    // The delay is half the taps divided by L, in whole numbers: 15361 / 2 = 7680, and 7680 / 160
    // = 48.
    const struct
    {
        int L;
        int taps;
        unsigned delay;
    } cases[] = {{1, 48, 24}, {4, 384, 48}, {160, 15361, 48}, {320, 30721, 48}, {16, 384, 12}};
    for (const auto& c : cases)
    {
        COversamplingFilterCoeffs proto;
        proto.SetOversamplingRate(c.L);
        proto.SetFilterLength(c.taps);
        EXPECT_EQ(proto.GetDelayOffsetInputSamples(), c.delay) << c.L;
    }
    // The design rate follows base rate x L in either order of setting.
    COversamplingFilterCoeffs proto;
    proto.SetOversamplingRate(4);
    // The setter returns the base rate it was given, while the getter returns the design rate,
    // 48000 x 4. The 160-fold test above sets the two in the opposite order.
    EXPECT_EQ(proto.SetSampleRate(48000), 48000);
    EXPECT_EQ(proto.GetSampleRate(), 192000);
}
} // namespace
