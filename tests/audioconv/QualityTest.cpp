// Pins the converters' quality figures on two levels: the designs evaluated in double over the whole band
// (a wrong formula fails), and tones through the converter classes on the shipped vector path (a mistyped
// table entry fails). Tones are -6 dBFS and 3 s long, analysed over 2 s after the first 0.5 s.

#include "library/audioconv/CAudioFileConverterPcmOutput.h"
#include "library/audioconv/CConverter176_4kHz_To_44_1kHz.h"
#include "library/audioconv/CConverter352_8kHz_To_44_1kHz.h"
#include "library/audioconv/CConverter44_1kHz_To_48kHz.h"
#include "library/audioconv/CConverter88_2kHz_To_44_1kHz.h"
#include "library/audioconv/CRealTimeFsConverterPcmOutput.h"
#include "tests/audioconv/ReferenceEngines.h"
#include "tests/support/audioconv/MemoryEndpoints.h"
#include "tests/support/audioconv/SpectrumAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
using vxanalysis::Spectrum;
using vxanalysis::ToDb;

constexpr double kAmplitude = 0.5;
// About -6.02 dB. Subtracting it from a measured output level gives the converter's gain, so 0 dB
// means the tone passed unchanged.
const double kInputdB = 20.0 * std::log10(kAmplitude);

// Prints the measured number for the log and checks nothing; the expectations beside each call
// decide the result.
void Figure(const char* what, double value)
{
    std::printf("[figure] %-60s %10.5f\n", what, value);
}

std::vector<float> Tone(double frequency, double rate)
{
    return vxanalysis::Sine(frequency, kAmplitude, rate, static_cast<std::size_t>(3 * rate));
}

// Feeds the signal through one converter in blocks and joins the outputs. The same object must be
// used throughout, because its filter history links one block to the next. The signal is taken by
// value since Process wants non-const channel pointers.
std::vector<float> ConvertChain(CConverterPcmOutputDspBase& conv, std::vector<float> x)
{
    std::vector<float> y;
    const std::uint32_t block = 4096;
    // Room for eight output frames per input frame plus a margin, well beyond the ratios used
    // here. Process returns how many frames it produced, and that many are kept.
    std::vector<float> out(block * 8 + 16);
    for (std::size_t at = 0; at < x.size(); at += block)
    {
        const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(block, x.size() - at));
        float* in[1] = {x.data() + at};
        float* o[1] = {out.data()};
        const std::uint32_t k = conv.Process(in, o, n);
        y.insert(y.end(), out.begin(), out.begin() + k);
    }
    // Nothing is drained after the last block. The analysis needs the first 2.5 s of a 3 s tone,
    // so a missing tail does no harm.
    return y;
}

std::vector<float> ConvertRealTime(std::uint32_t inRate, std::uint32_t outRate, std::vector<float> x)
{
    CRealTimeFsConverterPcmOutput conv(1);
    // The rates must be set before the first block. The smaller block of 512 frames makes the
    // converter carry its state across many more boundaries.
    conv.SetSampleRates(inRate, outRate);
    std::vector<float> y;
    const std::uint32_t block = 512;
    std::vector<float> out(block * 8 + 16);
    for (std::size_t at = 0; at < x.size(); at += block)
    {
        const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(block, x.size() - at));
        float* in[1] = {x.data() + at};
        float* o[1] = {out.data()};
        const std::uint32_t k = conv.Process(in, o, n);
        y.insert(y.end(), out.begin(), out.begin() + k);
    }
    return y;
}

Spectrum Analyse(const std::vector<float>& y, double rate)
{
    // Skipping half a second removes the filter's start-up. A tone of a whole number of hertz
    // completes whole cycles in the 2 s that follow. At 48000 Hz this needs 24000 + 96000 = 120000
    // of about 144000 frames.
    const auto skip = static_cast<std::size_t>(0.5 * rate);
    const auto length = static_cast<std::size_t>(2.0 * rate);
    EXPECT_GE(y.size(), skip + length);
    return Spectrum(y.data() + skip, length, rate);
}

// The frequency between lo and hi where a falling response crosses the level (bisection).
template <typename F>
double Crossing(F responsedB, double level, double lo, double hi)
{
    // The response must be above the level at lo and below it at hi. With 20000..24000 and a
    // crossing near 22050, the first midpoint 22000 is still above, so lo moves up to it. Sixty
    // halvings shrink the range below the resolution of a double.
    for (int i = 0; i < 60; ++i)
    {
        const double mid = 0.5 * (lo + hi);
        (responsedB(mid) > level ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

TEST(Quality, FortyFourToFortyEightDesign)
{
    const std::vector<double> h = reference::PrototypeTaps(15361, 44100, 22050, 160, 0.0, 120.0);
    // The prototype runs at 44100 x 160 = 7056000 Hz, which is also 48000 x 147: the common rate
    // that lets 44.1 kHz become 48 kHz by a whole-number ratio.
    const double fs = 44100.0 * 160;
    auto dB = [&](double f) { return ToDb(vxanalysis::Response(h, fs, f, 160.0)); };
    double ripple = 0.0;
    for (double f = 0; f <= 20000; f += 25)
        ripple = std::max(ripple, std::fabs(dB(f)));
    Figure("44.1->48 design: passband ripple 0-20 kHz (dB)", ripple);
    EXPECT_LE(ripple, 0.0001);
    // -6.0206 dB is half amplitude, which a windowed low-pass reaches at its cutoff, so this point
    // checks the cutoff of 22050 Hz.
    const double half = Crossing(dB, -6.0206, 20000, 24000);
    Figure("44.1->48 design: -6.02 dB point (Hz)", half);
    EXPECT_NEAR(half, 22050, 5);
    // 21 kHz lies where the response has begun to fall, so it pins the shape of the roll-off as
    // well as its position.
    Figure("44.1->48 design: response at 21 kHz (dB)", dB(21000));
    EXPECT_NEAR(dB(21000), -0.145, 0.01);

    // With 2^22 points the curve has a value about every 1.7 Hz, dense enough not to step over a
    // side lobe.
    const std::size_t fftSize = std::size_t(1) << 22;
    const std::vector<double> curve = vxanalysis::ResponseCurve(h, fs, fftSize, 160.0);
    // A floor far below the values expected here, so that the running maximum is set by the curve.
    double stop = -400.0;
    for (std::size_t k = 0; k < curve.size(); ++k)
    {
        if (static_cast<double>(k) * fs / fftSize >= 23848)
            stop = std::max(stop, ToDb(curve[k]));
    }
    Figure("44.1->48 design: worst stopband from 23848 Hz (dB)", stop);
    EXPECT_LE(stop, -118.5);
}

TEST(Quality, FortyFourToFortyEightConverter)
{
    for (double f : {1000.0, 10000.0, 20000.0})
    {
        // A new converter for each tone, so no history from the previous one leaks into the
        // measurement.
        CConverter44_1kHz_To_48kHz conv(1);
        const Spectrum s = Analyse(ConvertChain(conv, Tone(f, 44100)), 48000);
        const double level = s.ToneLeveldB(f) - kInputdB;
        EXPECT_NEAR(level, 0.0, 0.0001) << f;
        // Noise is counted from 20 Hz to 20 kHz. The image of the 20 kHz tone falls outside that
        // band, which is why it gets its own check.
        const double thdn = s.NoiseRelativedB(f, 20, 20000);
        if (f == 1000.0)
        {
            Figure("44.1->48 converter: THD+N at 1 kHz (dBc)", thdn);
            EXPECT_LE(thdn, -133.0);
        }
        if (f == 10000.0)
        {
            Figure("44.1->48 converter: THD+N at 10 kHz (dBc)", thdn);
            EXPECT_LE(thdn, -130.0);
        }
        if (f == 20000.0)
        {
            // The image at 44100 - 20000 Hz folds to 48000 - 24100 Hz.
            const double image = s.ToneLeveldB(23900) - s.ToneLeveldB(f);
            Figure("44.1->48 converter: image of 20 kHz (dBc)", image);
            EXPECT_LE(image, -118.0);
        }
    }
    // The same -0.145 dB as the design shows at 21 kHz, which ties the converter's stored
    // coefficients to the formula.
    CConverter44_1kHz_To_48kHz conv(1);
    const Spectrum s = Analyse(ConvertChain(conv, Tone(21000, 44100)), 48000);
    Figure("44.1->48 converter: level at 21 kHz (dB)", s.ToneLeveldB(21000) - kInputdB);
    EXPECT_NEAR(s.ToneLeveldB(21000) - kInputdB, -0.145, 0.01);
}

TEST(Quality, RealTimeDesignAt48000)
{
    const std::vector<double> h = reference::PrototypeTaps(384, 48000, 22000, 16, 0.0, 85.0);
    // The prototype is sampled at 16 times the input rate, 768000 Hz.
    const double fs = 48000.0 * 16;
    auto dB = [&](double f) { return ToDb(vxanalysis::Response(h, fs, f, 16.0)); };
    // Two points on the falling edge, -0.1 dB and half amplitude, fix both where the roll-off
    // starts and where it is centred.
    const double tenth = Crossing(dB, -0.1, 10000, 22000);
    Figure("real-time design r 48000: -0.1 dB point (Hz)", tenth);
    EXPECT_NEAR(tenth, 18071, 20);
    const double half = Crossing(dB, -6.0206, 18000, 26000);
    Figure("real-time design r 48000: -6.02 dB point (Hz)", half);
    EXPECT_NEAR(half, 22000, 5);
    const std::size_t fftSize = std::size_t(1) << 18;
    const std::vector<double> curve = vxanalysis::ResponseCurve(h, fs, fftSize, 16.0);
    double edge = 0.0;
    for (std::size_t k = 0; k < curve.size(); ++k)
    {
        // Each bin above -84 dB moves the edge to the bin after it, so the final value is the
        // frequency from which the rest of the curve stays at or below -84 dB, later side lobes
        // included. Bins are about 2.9 Hz apart, well inside the 50 Hz tolerance.
        if (ToDb(curve[k]) > -84.0)
            edge = static_cast<double>(k + 1) * fs / fftSize;
    }
    Figure("real-time design r 48000: -84 dB from (Hz)", edge);
    EXPECT_NEAR(edge, 27364, 50);
}

TEST(Quality, RealTimeFortyEightToFortyFour)
{
    const Spectrum s20 = Analyse(ConvertRealTime(48000, 44100, Tone(20000, 48000)), 44100);
    const double level = s20.ToneLeveldB(20000) - kInputdB;
    Figure("real-time 48->44.1: level at 20 kHz (dB)", level);
    // 20 kHz is already past the -0.1 dB point near 18071 Hz, so some loss is expected.
    EXPECT_NEAR(level, -1.32, 0.05);
    const double thdn20 = s20.NoiseRelativedB(20000, 20, 20000);
    Figure("real-time 48->44.1: THD+N at 20 kHz (dBc)", thdn20);
    // The tolerance is two-sided: the figure is pinned, and a clearly better result fails as well
    // as a worse one.
    EXPECT_NEAR(thdn20, -60.0, 1.0);
    const Spectrum s1 = Analyse(ConvertRealTime(48000, 44100, Tone(1000, 48000)), 44100);
    const double thdn1 = s1.NoiseRelativedB(1000, 20, 20000);
    Figure("real-time 48->44.1: THD+N at 1 kHz (dBc)", thdn1);
    EXPECT_NEAR(thdn1, -98.9, 1.0);
}

TEST(Quality, RealTimeCutoffFollowsTheLowerRate)
{
    // The designs: 24000 Hz in with the cutoff at 11972 Hz, 48000 Hz in with 15963 Hz.
    const std::vector<double> up = reference::PrototypeTaps(384, 24000, 11972, 16, 0.0, 85.0);
    const std::vector<double> down = reference::PrototypeTaps(384, 48000, 15963, 16, 0.0, 85.0);
    const double upImage = ToDb(vxanalysis::Response(up, 24000.0 * 16, 16800, 16.0));
    const double downAlias = ToDb(vxanalysis::Response(down, 48000.0 * 16, 22000, 16.0));
    Figure("real-time 24->48 design: response at 16800 Hz (dB)", upImage);
    Figure("real-time 48->32 design: response at 22000 Hz (dB)", downAlias);
    EXPECT_LE(upImage, -85.0);
    EXPECT_LE(downAlias, -90.0);

    // 24000 -> 48000: the image of 7200 Hz lies at 16800 Hz.
    const Spectrum upOut = Analyse(ConvertRealTime(24000, 48000, Tone(7200, 24000)), 48000);
    // Compared with the tone as it appears in the output, since 7200 Hz is present there.
    const double image = upOut.ToneLeveldB(16800) - upOut.ToneLeveldB(7200);
    Figure("real-time 24->48: image of 7200 Hz (dBc)", image);
    EXPECT_LE(image, -85.0);
    // 48000 -> 32000: 22 kHz folds to 10 kHz.
    const Spectrum downOut = Analyse(ConvertRealTime(48000, 32000, Tone(22000, 48000)), 32000);
    // Compared with the input level instead, because 22 kHz cannot exist in a 32000 Hz output and
    // leaves nothing else to compare with.
    const double alias = downOut.ToneLeveldB(10000) - kInputdB;
    Figure("real-time 48->32: alias of 22 kHz (dBc)", alias);
    EXPECT_LE(alias, -90.0);
}

TEST(Quality, TwoToOneAtNinetySix)
{
    // Designed for 88200 Hz but run at 96000 Hz. The taps depend on the ratio of cutoff to rate,
    // so the cutoff scales to 24000 Hz, a quarter of the input rate.
    const std::vector<double> h = reference::DecimatorTaps(193, 88200, 22050, 0.0, 120.0);
    // The output rate is 48000 Hz, so each alias is 48000 minus the tone. 25 kHz is just past the
    // cutoff and is held to a window around -30 dB; for the other two, -400 leaves the lower side
    // open.
    const struct
    {
        double tone;
        double alias;
        double lo;
        double hi;
    } cases[] = {{25000, 23000, -31, -29}, {30000, 18000, -400, -135}, {40000, 8000, -400, -135}};
    for (const auto& c : cases)
    {
        const double design = ToDb(vxanalysis::Response(h, 96000, c.tone));
        CConverter88_2kHz_To_44_1kHz conv(1);
        const Spectrum s = Analyse(ConvertChain(conv, Tone(c.tone, 96000)), 48000);
        const double alias = s.ToneLeveldB(c.alias) - kInputdB;
        std::printf("[figure] 2:1 at 96000: alias of %.0f Hz, design %.2f dB, converter %.2f dB\n", c.tone,
                    design, alias);
        EXPECT_GE(design, c.lo);
        EXPECT_LE(design, c.hi);
        EXPECT_GE(alias, c.lo);
        EXPECT_LE(alias, c.hi);
    }
}

// One 2:1 stage. fs and fc are the values it was designed for, not the rate it runs at in these
// tests.
struct DecimatorStage
{
    int taps, fs, fc;
};

// Response of a cascade of 2:1 decimators fed at inputRate, each designed for its own fs and fc.
double CascadedB(const std::vector<DecimatorStage>& stages, double inputRate, double f)
{
    // Stage responses are linear factors, so they are multiplied and turned into decibels once at
    // the end.
    double total = 1.0;
    double rate = inputRate;
    for (const auto& st : stages)
    {
        // Each stage is evaluated at the rate that reaches it, which halves every time. f needs no
        // folding between stages because the frequencies tested lie below half of the last stage's
        // input rate, such as 10000 Hz against 12000 Hz.
        total *= vxanalysis::Response(reference::DecimatorTaps(st.taps, st.fs, st.fc, 0.0, 120.0), rate, f);
        rate /= 2;
    }
    return ToDb(total);
}

// Checks one decimator class against the cascade it should implement: flat passband, unity gain
// for tones inside it, then suppression of two tones above half the output rate. The stage list
// must describe Conv, because the design and the converter are held to the same limits.
template <typename Conv>
void CheckIntegerDecimator(const char* name, const std::vector<DecimatorStage>& stages, double outRate,
                           double aliasTone1, double aliasTone2)
{
    double ripple = 0.0;
    // Steps of outRate / 400 give 30 Hz for a 12000 Hz output, from 0 up to 4800 Hz.
    for (double f = 0; f <= 0.4 * outRate; f += outRate / 400)
        ripple = std::max(ripple, std::fabs(CascadedB(stages, 48000, f)));
    std::printf("[figure] %s design: passband ripple to 0.4 x output (dB) %.7f\n", name, ripple);
    EXPECT_LE(ripple, 0.0001) << name;
    for (double f : {0.05 * outRate, 0.4 * outRate})
    {
        Conv conv(1);
        const Spectrum s = Analyse(ConvertChain(conv, Tone(f, 48000)), outRate);
        EXPECT_NEAR(s.ToneLeveldB(f) - kInputdB, 0.0, 0.0001) << name << " " << f;
    }
    // The first tone lies nearer the band edge, where the filter is still falling, so it gets the
    // looser limit.
    const struct
    {
        double tone;
        double limit;
    } aliases[] = {{aliasTone1, -124.0}, {aliasTone2, -136.0}};
    for (const auto& a : aliases)
    {
        // A tone above half the output rate mirrors around that rate: 7000 Hz lands at 5000 Hz for
        // a 12000 Hz output. The mirrored value has to stay below half the output rate, so tones
        // must be under 1.5 times that rate.
        const double folded = outRate - a.tone > 0 ? outRate - a.tone : a.tone - outRate;
        const double design = CascadedB(stages, 48000, a.tone);
        Conv conv(1);
        const Spectrum s = Analyse(ConvertChain(conv, Tone(a.tone, 48000)), outRate);
        const double alias = s.ToneLeveldB(folded) - kInputdB;
        std::printf("[figure] %s: alias of %.0f Hz, design %.2f dB, converter %.2f dB\n", name, a.tone,
                    design, alias);
        EXPECT_LE(design, a.limit) << name;
        EXPECT_LE(alias, a.limit) << name;
    }
}

TEST(Quality, FourToOneAndEightToOne)
{
    // Fed at 48000 Hz, the two halvings give 12000 Hz. The early stage manages with 33 taps and a
    // wide roll-off; the 193-tap stage comes last and sets the final edge at 6000 Hz.
    CheckIntegerDecimator<CConverter176_4kHz_To_44_1kHz>(
        "4:1 at 48000", {{33, 176400, 42000}, {193, 88200, 22050}}, 12000, 7000, 10000);
    // Three halvings give 6000 Hz, so the tones at 3500 and 5000 Hz fold to 2500 and 1000 Hz.
    CheckIntegerDecimator<CConverter352_8kHz_To_44_1kHz>(
        "8:1 at 48000", {{33, 352800, 84000}, {33, 176400, 42000}, {193, 88200, 22050}}, 6000, 3500, 5000);
}
// Runs the whole file converter from memory. The rates come from the source and the sink, both of
// which must outlive Process because the converter is handed their addresses. The result is a copy
// of the sink's first channel.
std::vector<float> ConvertOffline(std::uint32_t inRate, std::uint32_t outRate, std::vector<float> x)
{
    MemorySource source(inRate, {std::move(x)});
    MemorySink sink(outRate, 1);
    CAudioFileConverterPcmOutput conv(1);
    EXPECT_TRUE(conv.SetAudioFiles(&source, &sink, false));
    conv.Process();
    return sink.m_data[0];
}

// Repeats the limits of the direct 44.1 to 48 kHz test, so the reading, blocking and writing
// around the filter may not cost any quality.
TEST(Quality, OfflineConverterEndToEnd)
{
    for (double f : {1000.0, 10000.0, 20000.0, 21000.0})
    {
        const Spectrum s = Analyse(ConvertOffline(44100, 48000, Tone(f, 44100)), 48000);
        const double level = s.ToneLeveldB(f) - kInputdB;
        const double thdn = s.NoiseRelativedB(f, 20, 20000);
        std::printf("[figure] offline 44.1->48: %.0f Hz level %.5f dB, THD+N %.1f dBc\n", f, level, thdn);
        if (f == 21000.0)
        {
            // 21 kHz is in the roll-off, so it has its own expected level and skips the unity-gain
            // check below.
            EXPECT_NEAR(level, -0.145, 0.01);
            continue;
        }
        EXPECT_NEAR(level, 0.0, 0.0001) << f;
        if (f == 1000.0)
        {
            EXPECT_LE(thdn, -133.0);
        }
        if (f == 10000.0)
        {
            EXPECT_LE(thdn, -130.0);
        }
        if (f == 20000.0)
        {
            const double image = s.ToneLeveldB(23900) - s.ToneLeveldB(f);
            Figure("offline 44.1->48: image of 20 kHz (dBc)", image);
            EXPECT_LE(image, -118.0);
        }
    }
}

// 7000 Hz is above half of 12000 Hz and would fold to 5000 Hz, so the converter has to remove it
// before lowering the rate.
TEST(Quality, OfflineDownToTwelveThousandFiltersInsteadOfDroppingFrames)
{
    const std::vector<float> x = Tone(7000, 48000);
    const Spectrum filtered = Analyse(ConvertOffline(48000, 12000, x), 12000);
    const double alias = filtered.ToneLeveldB(5000) - kInputdB;
    std::vector<float> dropped;
    // Keeping every fourth frame is the unfiltered conversion. It serves as a control: the alias
    // then appears at full level, about 0 dB, which proves that the measurement would see it if
    // the converter let it through.
    for (std::size_t i = 0; i < x.size(); i += 4)
        dropped.push_back(x[i]);
    const Spectrum naive = Analyse(dropped, 12000);
    const double naiveAlias = naive.ToneLeveldB(5000) - kInputdB;
    std::printf("[figure] offline 48->12: alias of 7 kHz %.1f dB (dropping frames: %.1f dB)\n", alias,
                naiveAlias);
    EXPECT_LE(alias, -124.0);
    EXPECT_NEAR(naiveAlias, 0.0, 0.01);
}
} // namespace
