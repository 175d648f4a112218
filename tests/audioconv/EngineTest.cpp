/*
 * Checks the rate-changing filter engines against models that return doubles, and against their
 * own output under other block sizes. EngineCases pairs a factory with the model of the same
 * design, and RunBlocks streams an input through an engine and joins the pieces, so that two
 * results can be compared sample by sample. An engine carries filter history and output position
 * from one Process call to the next, which is why runs that are compared start from new engines.
 * The remaining tests pin tap and phase counts, step values, refused designs and the carried
 * position with worked numbers.
 */
#include "library/audioconv/CDecimationFilter.h"
#include "library/audioconv/CFsConverter.h"
#include "library/audioconv/CFsCwInterpolation.h"
#include "library/audioconv/CLinearInterpolation.h"
#include "library/audioconv/COversamplingFilter.h"
#include "library/audioconv/CSystemUtil.h"
#include "tests/audioconv/PlainPathScope.h"
#include "tests/audioconv/ReferenceEngines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
// This is 20 x log10(2), so as a gain in decibels it doubles the amplitude. The 5/7 case hands it
// to both the engine and its model.
constexpr double kGain2dB = 6.020599913279624;

// The fixed seed makes runs repeatable: equal arguments give equal samples, so several engines can
// be fed the same input and a failure can be reproduced.
std::vector<float> Noise(std::size_t n, unsigned seed, float amplitude = 1.0f)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-amplitude, amplitude);
    std::vector<float> x(n);
    for (float& v : x)
        v = dist(rng);
    return x;
}

// One engine under test and its model, built fresh for each run.
struct EngineCase
{
    std::string name;
    std::function<std::unique_ptr<CFirLpfBase>()> make;
    // Takes the whole input at once and knows nothing of blocks. The engine's joined output has to
    // match the result in length as well as in value.
    std::function<std::vector<double>(const std::vector<float>&)> model;
    // Long phases sum more float roundings.
    double tolerance = 1e-6;
};

// The engines are made with two channels because RunBlocks hands over two. Where a case writes its
// design numbers out twice, for the engine and for the model, a change to one must be made to the
// other.
std::vector<EngineCase> EngineCases()
{
    std::vector<EngineCase> cases;
    cases.push_back(
        {"DEC M4",
         []
         {
             auto e = std::make_unique<CDecimationFilter>(2);
             // 129 is 8 x 16 + 1, a length the decimator builds unchanged (see DecimatorTapRule),
             // so the model can take the same number. No attenuation is set here, so the model's
             // 100.0 has to equal the engine's default.
             e->SetFilterCoeffs(129, 192000, 20000, 4, 0.0);
             return e;
         },
         [](const std::vector<float>& x)
         { return reference::Decimate(x, reference::DecimatorTaps(129, 192000, 20000, 0.0, 100.0), 4); }});
    const struct
    {
        const char* name;
        int taps, fs, fc, L, M;
        double gain;
    } fsc[] = {{"FSC 160/147", 15361, 44100, 22050, 160, 147, 0.0},
               {"FSC 147/160", 14113, 48000, 22050, 147, 160, 0.0},
               {"FSC 5/7", 673, 67200, 24000, 5, 7, kGain2dB}};
    for (const auto& f : fsc)
    {
        // The lambdas copy f because they are called after this function has returned, when the
        // table is gone; a captured reference would dangle.
        cases.push_back({f.name,
                         [f]
                         {
                             auto e = std::make_unique<CFsConverter>(2);
                             // The attenuation goes in ahead of SetFilterCoeffs, the call that
                             // builds the taps, and the same 120.0 is handed to the model.
                             e->SetSideLobeAttenuation(120.0);
                             e->SetFilterCoeffs(f.taps, f.fs, f.fc, f.L, f.M, f.gain);
                             return e;
                         },
                         [f](const std::vector<float>& x)
                         {
                             return reference::Rational(
                                 x, reference::PrototypeTaps(f.taps, f.fs, f.fc, f.L, f.gain, 120.0), f.L,
                                 f.M);
                         }});
    }
    // Phases of the full ring length: queued products must be computed before the ring turns over.
    cases.push_back({"FSC 2/3, 1024 taps per phase",
                     []
                     {
                         auto e = std::make_unique<CFsConverter>(2);
                         // 2048 taps over 2 phases give 1024 each, the most a phase can hold:
                         // TapsPerPhaseAndSteps shows 2000000 taps being cut to the same 1024.
                         e->SetFilterCoeffs(2048, 48000, 15000, 2, 3, 0.0);
                         return e;
                     },
                     [](const std::vector<float>& x) {
                         return reference::Rational(
                             x, reference::PrototypeTaps(2048, 48000, 15000, 2, 0.0, 100.0), 2, 3);
                     },
                     4e-6});
    cases.push_back(
        {"FSC 1/7, 1024 taps per phase",
         []
         {
             auto e = std::make_unique<CFsConverter>(2);
             // With L = 1 all 1024 taps fall into one phase, and M = 7 consumes seven inputs per
             // output where the 2/3 case consumes 1.5, so the ring advances much faster between
             // products.
             e->SetFilterCoeffs(1024, 48000, 3000, 1, 7, 0.0);
             return e;
         },
         [](const std::vector<float>& x)
         { return reference::Rational(x, reference::PrototypeTaps(1024, 48000, 3000, 1, 0.0, 100.0), 1, 7); },
         4e-6});
    const struct
    {
        const char* name;
        int taps, fs, fc, L;
    } ovs[] = {{"OVS 2", 193, 44100, 22050, 2}, {"OVS 12", 273, 67200, 30000, 12}};
    for (const auto& o : ovs)
    {
        cases.push_back({o.name,
                         [o]
                         {
                             auto e = std::make_unique<COversamplingFilter>(2);
                             e->SetSideLobeAttenuation(120.0);
                             e->SetFilterCoeffs(o.taps, o.fs, o.fc, o.L, 0.0);
                             return e;
                         },
                         [o](const std::vector<float>& x) {
                             // Plain oversampling is the rational model with M = 1: L outputs for
                             // an input and none skipped.
                             return reference::Rational(
                                 x, reference::PrototypeTaps(o.taps, o.fs, o.fc, o.L, 0.0, 120.0), o.L, 1);
                         }});
    }
    const struct
    {
        const char* name;
        int in;
        float out;
        int L;
    } cw[] = {{"CW 44100->48000", 44100, 48000.0f, 16},
              {"CW 48000->44100", 48000, 44100.0f, 16},
              {"CW 96000->48000", 96000, 48000.0f, 8}};
    for (const auto& c : cw)
    {
        cases.push_back({c.name,
                         [c]
                         {
                             auto e = std::make_unique<CFsCwInterpolation>(2);
                             e->SetSideLobeAttenuation(85.0);
                             e->SetFilterCoeffs(384, c.in, c.out, 22000, c.L);
                             return e;
                         },
                         [c](const std::vector<float>& x)
                         {
                             // The model borrows the engine's own CalcStep, so a wrong step would
                             // shift both sides alike and pass here. The step values themselves
                             // are pinned in TapsPerPhaseAndSteps.
                             return reference::Arbitrary(
                                 x, reference::PrototypeTaps(384, c.in, 22000, c.L, 0.0, 85.0), c.L,
                                 CFsCwInterpolation::CalcStep(c.in, c.out, c.L));
                         }});
    }
    return cases;
}

// Cycles through sizes until x is used up and cuts the last block to what remains: 2500 samples in
// blocks of 313 make seven full blocks and one of 309. The left output is returned; the right one
// is appended to what the caller's vector already holds. sizes needs at least one non-zero entry,
// because an empty list would divide by zero and zeros alone would loop without end.
std::vector<float> RunBlocks(CFirLpfBase& engine, const std::vector<float>& x,
                             const std::vector<std::uint32_t>& sizes, std::vector<float>* right = nullptr)
{
    std::vector<float> y;
    // The right channel gets the input reversed in time, so the two channels carry different data
    // and a mix-up between them changes the result.
    std::vector<float> xr(x.rbegin(), x.rend());
    std::size_t at = 0;
    std::size_t s = 0;
    while (at < x.size())
    {
        const std::uint32_t n =
            static_cast<std::uint32_t>(std::min<std::size_t>(sizes[s++ % sizes.size()], x.size() - at));
        // Allows 600 outputs per input plus 1024, far above the highest ratio run through here,
        // which is 12 outputs per input.
        const std::size_t room = static_cast<std::size_t>(n) * 600 + 1024;
        std::vector<float> out0(room), out1(room);
        const auto from = static_cast<std::ptrdiff_t>(at), to = static_cast<std::ptrdiff_t>(at + n);
        std::vector<float> in0(x.begin() + from, x.begin() + to), in1(xr.begin() + from, xr.begin() + to);
        float* in[2] = {in0.data(), in1.data()};
        float* out[2] = {out0.data(), out1.data()};
        // The count can differ between blocks of equal size when n x L / M is not whole, so the
        // returned k decides how much of the oversized buffers is kept.
        const std::uint32_t k = engine.Process(in, out, n);
        y.insert(y.end(), out0.begin(), out0.begin() + k);
        if (right != nullptr)
            right->insert(right->end(), out1.begin(), out1.begin() + k);
        at += n;
    }
    return y;
}

TEST(Engines, RandomInputAgreesWithTheModel)
{
    const std::vector<float> x = Noise(2500, 11, 0.5f);
    for (const auto& c : EngineCases())
    {
        const std::vector<double> expected = c.model(x);
        for (bool plain : {false, true})
        {
            // Declared before the engine and so destroyed after it: construction, design and
            // processing all run under the same setting.
            std::unique_ptr<PlainPathScope> scope;
            if (plain)
                scope = std::make_unique<PlainPathScope>();
            auto engine = c.make();
            const std::vector<float> y = RunBlocks(*engine, x, {313});
            // Ends the test on a length mismatch, because the loop below indexes expected by the
            // length of y.
            ASSERT_EQ(y.size(), expected.size()) << c.name;
            double worst = 0.0;
            for (std::size_t i = 0; i < y.size(); ++i)
                worst = std::max(worst, std::fabs(y[i] - expected[i]));
            EXPECT_LT(worst, c.tolerance) << c.name << (plain ? " plain" : " vector") << ": " << worst;
        }
    }
}

// Compares both channels without a tolerance, so history and output position must survive a cut at
// any of the tried places, down to blocks of one sample. A failure message names the first size of
// the list, which for the random list is just its first entry.
TEST(Engines, BlockSplitsAreBitIdenticalToOneRun)
{
    const std::vector<float> x = Noise(6000, 5);
    std::mt19937 rng(3);
    std::vector<std::uint32_t> randomSizes;
    for (int i = 0; i < 64; ++i)
        randomSizes.push_back(static_cast<std::uint32_t>(1 + rng() % 900));
    for (const auto& c : EngineCases())
    {
        auto whole = c.make();
        std::vector<float> rightWhole;
        const std::vector<float> once = RunBlocks(*whole, x, {6000}, &rightWhole);
        for (const auto& sizes : std::vector<std::vector<std::uint32_t>>{{1}, {7}, {512}, randomSizes})
        {
            auto engine = c.make();
            std::vector<float> right;
            const std::vector<float> split = RunBlocks(*engine, x, sizes, &right);
            EXPECT_EQ(split, once) << c.name << " blocks of " << sizes[0];
            EXPECT_EQ(right, rightWhole) << c.name << " blocks of " << sizes[0];
        }
    }
}

// Positions count in 1/(16 x 16384) of an input, so 32 bits reach 2^32 / 262144 = 16384 frames,
// while 20000 frames need 5242880000. Blocks of 1000 stay well below that limit, and equality with
// them shows that the engine's own cut leaves no seam.
TEST(Engines, LongBlockIsCutInsideTheEngine)
{
    // 20000 frames at 16 phases would overflow 32-bit positions in one piece.
    const std::vector<float> x = Noise(20000, 9);
    auto make = []
    {
        auto e = std::make_unique<CFsCwInterpolation>(1);
        e->SetSideLobeAttenuation(85.0);
        e->SetFilterCoeffs(384, 44100, 48000.0f, 22000, 16);
        return e;
    };
    auto a = make();
    auto b = make();
    const std::vector<float> once = RunBlocks(*a, x, {20000});
    const std::vector<float> split = RunBlocks(*b, x, {1000});
    EXPECT_EQ(once.size(), 21769u); // ceil(20000 x 262144 / 240844)
    EXPECT_EQ(once, split);
}

// The built length is 8 x (requested / 8) + 1 with the division rounded down, at most 505 and at
// least 1: 77 gives 8 x 9 + 1 = 73, and 7 gives 1. The length is therefore odd and the delay is a
// whole number of inputs, 73 >> 1 = 36.
TEST(Engines, DecimatorTapRule)
{
    const struct
    {
        int requested;
        std::uint32_t built;
    } cases[] = {{77, 73}, {600, 505}, {512, 505}, {5, 1}, {7, 1}, {8, 9}, {193, 193}, {-3, 1}, {0, 1}};
    for (const auto& c : cases)
    {
        CDecimationFilter dec(1);
        dec.SetFilterCoeffs(c.requested, 48000, 12000, 2, 0.0);
        EXPECT_EQ(dec.GetNumTaps(), c.built) << c.requested;
        EXPECT_EQ(dec.GetDelayOffsetInputSamples(), c.built >> 1) << c.requested;
    }
    // A channel count above the limit is cut to 8 instead of being refused.
    CDecimationFilter nine(9);
    EXPECT_EQ(nine.GetNumChannels(), 8u);
}

// Taps per phase are taps / L rounded up, then raised to a multiple of 4 and capped at 1024: 15361
// / 160 gives 97, then 100. There is one phase more than L. An L of 0 counts as 1, one of 600 is
// cut to 511, and negative taps leave empty phases.
TEST(Engines, TapsPerPhaseAndSteps)
{
    const struct
    {
        int taps;
        int L;
        std::uint32_t perPhase;
        std::uint32_t phases;
    } cases[] = {{15361, 160, 100, 161}, {14113, 147, 100, 148}, {673, 5, 136, 6},       {193, 2, 100, 3},
                 {384, 16, 24, 17},      {1, 1, 4, 2},           {56449, 147, 388, 148}, {-5, 4, 0, 5},
                 {2000000, 2, 1024, 3},  {100, 0, 100, 2},       {100, 600, 4, 512}};
    for (const auto& c : cases)
    {
        CFsConverter fsc(1);
        fsc.SetFilterCoeffs(c.taps, 44100, 20000, c.L, 1, 0.0);
        EXPECT_EQ(fsc.GetTapsPerPhase(), c.perPhase) << c.taps << "/" << c.L;
        EXPECT_EQ(fsc.GetNumPhases(), c.phases) << c.taps << "/" << c.L;
    }
    // The step is in / out x L x 16384 with the fraction dropped: 44100 / 48000 x 262144 =
    // 240844.8 becomes 240844. Zero marks a refused pair, which covers a zero rate, a step below 1
    // (262144 / 1e9) and one too large for 32 bits (192000 x 65536).
    const struct
    {
        int in;
        float out;
        int L;
        std::uint32_t step;
    } steps[] = {{44100, 48000.0f, 16, 240844},
                 {48000, 44100.0f, 16, 285326},
                 {96000, 48000.0f, 8, 262144},
                 {48000, 96000.0f, 16, 131072},
                 {1, 1.0e9f, 16, 0},
                 {192000, 1.0f, 4, 0},
                 {44100, 0.0f, 16, 0},
                 {0, 48000.0f, 16, 0}};
    for (const auto& s : steps)
    {
        EXPECT_EQ(CFsCwInterpolation::CalcStep(s.in, s.out, s.L), s.step) << s.in << "->" << s.out;
        CFsCwInterpolation cw(1);
        EXPECT_EQ(cw.SetFilterCoeffs(384, s.in, s.out, 20000, s.L), s.step != 0);
        // A refused first design leaves both rates at 1, not 0.
        EXPECT_EQ(cw.GetDecimationRate(), s.step == 0 ? 1u : s.step);
        EXPECT_EQ(cw.GetOversamplingRate(), s.step == 0 ? 1u : static_cast<std::uint32_t>(s.L) * 16384);
    }
}

// Phase p holds prototype taps p, p + 160, p + 320 and so on. Phase 160, the extra one, is
// therefore phase 0 moved on by one tap.
TEST(Engines, PhasesHoldThePrototypeTaps)
{
    CFsConverter fsc(1);
    fsc.SetSideLobeAttenuation(120.0);
    fsc.SetFilterCoeffs(15361, 44100, 22050, 160, 147, 0.0);
    const std::vector<double> h = reference::PrototypeTaps(15361, 44100, 22050, 160, 0.0, 120.0);
    for (std::uint32_t p : {0u, 1u, 79u, 159u, 160u})
    {
        for (std::uint32_t j = 0; j < 100; ++j)
        {
            const std::size_t tap = p + j * 160;
            // The 100 slots outlast the prototype and are filled with zeros: phase 0 ends with tap
            // 15360 in slot 96, while phase 1 runs out one slot earlier.
            const float expected = tap < h.size() ? static_cast<float>(h[tap]) : 0.0f;
            EXPECT_EQ(fsc.GetPhaseCoeff(p, j), expected) << p << "," << j;
        }
    }
}

// The cutoff is half the input rate, so the prototype crosses zero every 160 taps away from its
// centre, and phase 0 has a single tap that matters. That centre is tap 7680 = 48 x 160, hence the
// delay of 48 inputs. Output k x 160 uses phase 0 and sits on input k x 147.
TEST(Engines, EveryHundredSixtiethOutputIsTheDelayedInput)
{
    const std::vector<float> x = Noise(147 * 40, 21);
    for (bool plain : {false, true})
    {
        std::unique_ptr<PlainPathScope> scope;
        if (plain)
            scope = std::make_unique<PlainPathScope>();
        CFsConverter fsc(1);
        fsc.SetSideLobeAttenuation(120.0);
        fsc.SetFilterCoeffs(15361, 44100, 22050, 160, 147, 0.0);
        std::vector<float> y;
        for (std::size_t at = 0; at < x.size(); at += 147)
        {
            float block[147];
            float out[170];
            std::copy_n(x.begin() + static_cast<std::ptrdiff_t>(at), 147, block);
            float* in[1] = {block};
            float* o[1] = {out};
            // 147 inputs are worth exactly 160 outputs, so the count is the same for all blocks
            // and they all start on phase 0.
            ASSERT_EQ(fsc.Process(in, o, 147), 160u);
            y.insert(y.end(), out, out + 160);
        }
        // Starts at 1 because output 0 would belong to an input 48 samples before the start.
        for (std::size_t k = 1; k * 160 < y.size(); ++k)
        {
            const std::size_t src = k * 147;
            if (src >= 48)
            {
                EXPECT_NEAR(y[k * 160], x[src - 48], 1e-6) << k;
            }
        }
    }
}

// Designs an engine twice, the second time with fewer phases. The reported counts must follow the
// new L, 2 + 1 and 4 + 1, with nothing left of the 161 or 17 from before.
TEST(Engines, SmallerRedesignFreesTheOldPhases)
{
    CFsConverter fsc(2);
    fsc.SetFilterCoeffs(15361, 44100, 22050, 160, 147, 0.0);
    EXPECT_EQ(fsc.GetNumPhases(), 161u);
    fsc.SetFilterCoeffs(193, 44100, 22050, 2, 1, 0.0);
    EXPECT_EQ(fsc.GetNumPhases(), 3u);
    CFsCwInterpolation cw(1);
    cw.SetFilterCoeffs(384, 44100, 48000.0f, 22000, 16);
    cw.SetFilterCoeffs(96, 192000, 176400.0f, 40000, 4);
    EXPECT_EQ(cw.GetNumPhases(), 5u);
    EXPECT_EQ(cw.GetOversamplingRate(), 4u * 16384);
}

TEST(Engines, GuardsAgainstUnusableDesigns)
{
    float in0[64] = {1.0f};
    float out0[4096];
    // The marker value 7 shows whether a call that reports 0 outputs has still written to the
    // buffer.
    std::fill(std::begin(out0), std::end(out0), 7.0f);
    float* in[1] = {in0};
    float* out[1] = {out0};

    CDecimationFilter undesigned(1);
    EXPECT_EQ(undesigned.Process(in, out, 64), 0u);
    CDecimationFilter zeroM(1);
    zeroM.SetFilterCoeffs(33, 48000, 12000, 0, 0.0);
    EXPECT_EQ(zeroM.Process(in, out, 64), 0u);
    CDecimationFilter bigM(1);
    bigM.SetFilterCoeffs(33, 48000, 12000, 5000, 0.0);
    // Unlike a zero M, which leaves the decimator producing nothing, a large one is cut to 511.
    EXPECT_EQ(bigM.GetDecimationRate(), 511u);

    CFsConverter fscUndesigned(1);
    EXPECT_EQ(fscUndesigned.Process(in, out, 64), 0u);
    COversamplingFilter ovsUndesigned(1);
    EXPECT_EQ(ovsUndesigned.Process(in, out, 64), 0u);
    CFsCwInterpolation cwUndesigned(1);
    EXPECT_EQ(cwUndesigned.Process(in, out, 64), 0u);
    CFsConverter badM(1);
    EXPECT_FALSE(badM.SetFilterCoeffs(100, 44100, 20000, 2, 0, 0.0));
    EXPECT_EQ(badM.Process(in, out, 64), 0u);
    EXPECT_EQ(out0[0], 7.0f);

    // A refused step keeps the previous design running.
    CFsCwInterpolation cw(1);
    ASSERT_TRUE(cw.SetFilterCoeffs(384, 44100, 48000.0f, 22000, 16));
    EXPECT_FALSE(cw.SetFilterCoeffs(384, 192000, 1.0f, 22000, 16));
    EXPECT_EQ(cw.GetDecimationRate(), 240844u);
    EXPECT_GT(cw.Process(in, out, 64), 0u);

    // Negative taps give an all-zero filter that still keeps time.
    CFsConverter empty(1);
    empty.SetFilterCoeffs(-10, 44100, 20000, 2, 1, 0.0);
    EXPECT_EQ(empty.Process(in, out, 64), 128u);
    EXPECT_EQ(out0[0], 0.0f);
}

// The kept inputs are 0, 4, 8, 12 and 16. The first ten samples hold three of them; the next
// multiple of 4 is 12, so the second block must begin counting at its index 2 and not at 0.
TEST(Engines, DecimatorKeepsEveryMthOutputAcrossBlocks)
{
    CDecimationFilter dec(1);
    dec.SetFilterCoeffs(1, 48000, 24000, 4, 0.0); // one tap: the filter is a plain gain of 1
    std::vector<float> x(20);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(i);
    float out0[8];
    float* out[1] = {out0};
    float* in[1] = {x.data()};
    EXPECT_EQ(dec.Process(in, out, 10), 3u);
    EXPECT_EQ(out0[2], 8.0f);
    in[0] = x.data() + 10;
    EXPECT_EQ(dec.Process(in, out, 10), 2u);
    EXPECT_EQ(out0[0], 12.0f); // the block's index 2
    EXPECT_EQ(out0[1], 16.0f);
}

// The value before the first sample counts as 0, so the first four outputs ramp from 0 towards 1
// in quarters and the second four stay at 1. The output thus lags by one input sample.
TEST(Engines, LinearInterpolation)
{
    CLinearInterpolation lin(1);
    EXPECT_EQ(lin.SetOversamplingRate(4), 4u);
    float x[2] = {1.0f, 1.0f};
    float y[8];
    float* in[1] = {x};
    float* out[1] = {y};
    EXPECT_EQ(lin.Process(in, out, 2), 8u);
    EXPECT_EQ(std::vector<float>(y, y + 8), (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1, 1, 1, 1}));
    // The return value is the rate in force, here cut from 100 to 32.
    EXPECT_EQ(lin.SetOversamplingRate(100), 32u);
}
} // namespace
