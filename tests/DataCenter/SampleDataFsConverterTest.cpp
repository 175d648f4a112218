/*
 * Checks the conversion of a sample to another rate: which converter class a pair of rates gets,
 * the frame count and points that result, the return codes, and the sound itself. Samples are
 * synthesised with makeSample(), converted in place by SampleDataFsConverter::execute(), and then
 * read back directly or measured with levelOf() and isSilent(). A return of 0 is success; the
 * tests expect 2, 3 or 4 for requests that are turned down. The stored frame count is one more
 * than the public frames asked for, and the expected lengths build on that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

#include "common/DataCenter/FsConverterFactory.h"
#include "common/DataCenter/SampleDataFsConverter.h"
#include "library/audioconv/CAudioFileConverterPcmOutput.h"
#include "tests/DataCenter/SampleTestSupport.h"
#include "tests/support/audioconv/SpectrumAnalysis.h"

using namespace sampletest;

namespace
{
constexpr double kPi = 3.14159265358979323846;

SampleData tone(double frequency, double rate, double seconds, double amplitude = 0.5)
{
    const int frames = static_cast<int>(rate * seconds);
    return makeSample(1, frames, rate,
                      [=](int, int i)
                      { return static_cast<float>(amplitude * std::sin(2.0 * kPi * frequency * i / rate)); });
}

double levelOf(const SampleData& s, double frequency)
{
    const double rate = s.getSampleRate();
    // Measures two seconds from half a second in, away from the filter's start and end. The sample
    // must therefore last at least 2.5 seconds at its present rate; tone() is called with 3.
    const auto skip = static_cast<size_t>(0.5 * rate);
    const auto length = static_cast<size_t>(2.0 * rate);
    EXPECT_GE(static_cast<size_t>(s.getNumSamples()), skip + length);
    return vxanalysis::Spectrum(s.getReadPointer(0) + skip, length, rate).ToneLeveldB(frequency);
}

bool isSilent(const SampleData& s)
{
    // Only exact zeros count as silence, and a sample without frames is silent as well.
    for (int channel = 0; channel < s.getNumChannels(); ++channel)
        for (float v : channelOf(s, channel))
            if (v != 0.0f)
                return false;
    return true;
}
} // namespace

TEST(FsConverterFactory, EveryRowIsTheClassTheRatioChooses)
{
    const double rows[][2] = {{44100, 48000}, {44100, 24000}, {44100, 12000}, {22050, 48000}, {22050, 24000},
                              {22050, 12000}, {11025, 48000}, {11025, 12000}, {96000, 48000}, {48000, 44100},
                              {48000, 24000}, {48000, 12000}, {24000, 48000}, {24000, 12000}, {24000, 6000},
                              {12000, 48000}, {12000, 24000}, {12000, 6000},  {6000, 24000},  {6000, 12000}};
    for (const auto& row : rows)
    {
        const auto fromFactory = FsConverterFactory::createFsConverter(row[0], row[1], 2);
        const std::unique_ptr<CConverterPcmOutputDspBase> byRatio(
            CAudioFileConverterPcmOutput::CreateConverterByRatio(static_cast<std::uint32_t>(row[0]),
                                                                 static_cast<std::uint32_t>(row[1]), 2));
        // Both pointers are checked before typeid, which needs an object to look at: on a
        // dereferenced pointer to a polymorphic class it gives the class of the object, not of the
        // pointer.
        ASSERT_NE(fromFactory, nullptr) << row[0] << "->" << row[1];
        EXPECT_TRUE(FsConverterFactory::supports(row[0], row[1])) << row[0] << "->" << row[1];
        ASSERT_NE(byRatio, nullptr) << row[0] << "->" << row[1];
        EXPECT_EQ(typeid(*fromFactory), typeid(*byRatio)) << row[0] << "->" << row[1];

        // Every row converts a short stereo sample.
        auto sample =
            makeSample(2, 2000, row[0],
                       [](int c, int i) { return 0.25f * std::sin(0.01f * static_cast<float>(i + c)); });
        SampleDataFsConverter converter;
        EXPECT_EQ(converter.execute(&sample, row[1]), 0) << row[0] << "->" << row[1];
        EXPECT_EQ(sample.getSampleRate(), row[1]);
        EXPECT_FALSE(isSilent(sample)) << row[0] << "->" << row[1];
    }
    // Pairs outside the table get no converter, even 48000 to 96000 with its whole ratio of 2.
    EXPECT_EQ(FsConverterFactory::createFsConverter(44100, 6000, 2), nullptr);
    EXPECT_EQ(FsConverterFactory::createFsConverter(48000, 96000, 2), nullptr);
    EXPECT_FALSE(FsConverterFactory::supports(44100, 6000));
    EXPECT_FALSE(FsConverterFactory::supports(48000, 96000));
}

TEST(SampleDataFsConverter, RatesPointsAndLengths)
{
    struct Case
    {
        double from, to;
        int publicFrames, start, end;
        int expectedFrames, expectedStart, expectedEnd;
    };
    // 100 public frames are 101 stored ones: doubled they give 202, and from 48000 to 12000 they
    // give (int)(101 / 4) + 1 = 26. For 44100 to 48000, 4411 frames give 4801 + 1 = 4802. Points
    // are scaled and cut to whole frames, so 4409 becomes 4798. In the third row, 5 / 4 and 7 / 4
    // both come to 1, and the start is expected at 0, one before the end.
    const Case cases[] = {
        // Upward integer ratios repeat every frame.
        {24000, 48000, 100, 10, 20, 202, 20, 40},
        {6000, 48000, 100, 0, 99, 808, 0, 792},
        // Downward integer ratios: decimation filters, (int)(frames x new / old) + 1.
        {48000, 12000, 100, 5, 7, 26, 0, 1},
        {96000, 48000, 1000, 0, 999, 501, 0, 499},
        {48000, 6000, 1000, 16, 800, 126, 2, 100},
        // Other pairs through the factory.
        {44100, 48000, 4410, 0, 4409, 4802, 0, 4798},
        {22050, 48000, 2205, 0, 2204, 4803, 0, 4797},
        // The same rate leaves the frames alone.
        {48000, 48000, 100, 10, 20, 101, 10, 20},
    };
    for (const auto& c : cases)
    {
        auto sample =
            makeSample(2, c.publicFrames, c.from,
                       [](int channel, int i) { return 0.001f * static_cast<float>(i % 97 - 48 + channel); });
        sample.setParameter(SampleData::kStartPoint, c.start);
        sample.setParameter(SampleData::kEndPoint, c.end);
        // Taken before the conversion, which changes the sample in place; the checks on unchanged
        // and on repeated frames need the source.
        const auto before = channelOf(sample, 1);
        const int oldId = sample.getId();
        SampleDataFsConverter converter;
        ASSERT_EQ(converter.execute(&sample, c.to), 0) << c.from << "->" << c.to;
        EXPECT_EQ(sample.getSampleRate(), c.to);
        EXPECT_EQ(sample.getNumChannels(), 2);
        EXPECT_EQ(sample.getNumSamples(), c.expectedFrames) << c.from << "->" << c.to;
        EXPECT_EQ(sample.getParameter(SampleData::kStartPoint), c.expectedStart) << c.from << "->" << c.to;
        EXPECT_EQ(sample.getParameter(SampleData::kEndPoint), c.expectedEnd) << c.from << "->" << c.to;
        // The last stored frame is expected to be exactly zero after a conversion of any of these
        // kinds.
        EXPECT_EQ(sample.getReadPointer(0)[sample.getNumSamples() - 1], 0.0f) << c.from << "->" << c.to;
        EXPECT_EQ(sample.getReadPointer(1)[sample.getNumSamples() - 1], 0.0f) << c.from << "->" << c.to;
        if (c.from == c.to)
        {
            EXPECT_EQ(channelOf(sample, 1), before);
            EXPECT_EQ(sample.getId(), oldId);
        }
        else
        {
            EXPECT_NE(sample.getId(), oldId);
        }
        if (c.to > c.from && static_cast<int>(c.to) % static_cast<int>(c.from) == 0)
        {
            // With k = 2, output frames 0 and 1 both equal source frame 0, and the last, 201,
            // equals source frame 100, the closing zero.
            const int k = static_cast<int>(c.to / c.from);
            for (int i = 0; i < sample.getNumSamples(); ++i)
                ASSERT_EQ(sample.getReadPointer(1)[i], before[static_cast<size_t>(i / k)]) << i;
        }
    }
}

TEST(SampleDataFsConverter, EarlyResultsLeaveTheSampleAsItWas)
{
    struct Case
    {
        const char* what;
        int channels;
        int publicFrames;
        double from, to;
        int expected;
    };
    // Code 2 stands for rates or channels that cannot be converted, code 3 for a result that is
    // too large: 1200001 stored frames times 8 would be 9600008.
    const Case cases[] = {
        {"pair without a converter", 2, 1000, 44100, 6000, 2},
        {"three channels", 3, 1000, 44100, 48000, 2},
        {"integer ratio without a decimation class", 1, 1000, 48000, 1000, 2},
        {"source rate 0", 1, 1000, 0, 48000, 2},
        {"target rate below 1 Hz", 1, 1000, 48000, 0.5, 2},
        {"target rate NaN", 1, 1000, 48000, std::nan(""), 2},
        {"too large for the bank", 1, 1200000, 6000, 48000, 3},
    };
    for (const auto& c : cases)
    {
        auto sample = makeSample(c.channels, c.publicFrames, c.from,
                                 [](int, int i) { return 0.0001f * static_cast<float>(i); });
        // The state must be recorded before the call, so that a change made ahead of the early
        // return shows up.
        const Snapshot before(sample);
        SampleDataFsConverter converter;
        EXPECT_EQ(converter.execute(&sample, c.to), c.expected) << c.what;
        EXPECT_TRUE(Snapshot(sample) == before) << c.what;
    }
    SampleDataFsConverter converter;
    EXPECT_EQ(converter.execute(nullptr, 48000), 4);
}

TEST(SampleDataFsConverter, EmptySampleStaysEmptyAtTheNewRate)
{
    // One upward whole ratio, one downward and one pair that is neither. The length rule for
    // downward ratios would give (int)(0) + 1 = 1 frame, but an empty sample has to stay at 0.
    for (const auto& pair : {std::pair<double, double>{12000, 48000}, {12000, 6000}, {44100, 48000}})
    {
        const double to = pair.second;
        SampleData sample;
        sample.setSize(2, 0, pair.first);
        SampleDataFsConverter converter;
        EXPECT_EQ(converter.execute(&sample, to), 0) << to;
        EXPECT_EQ(sample.getNumSamples(), 0);
        EXPECT_EQ(sample.getNumChannels(), 2);
        EXPECT_EQ(sample.getSampleRate(), to);
    }
}

TEST(SampleDataFsConverter, ShortSourcesComeOutWithSound)
{
    for (const auto& pair : {std::pair<double, double>{48000, 6000}, {44100, 48000}})
    {
        // 20 public frames are 21 stored, so 48000 to 6000 leaves only (int)(21 / 8) + 1 = 3
        // frames. A filter delay that was not made up for could push the sound out of so short a
        // result.
        auto sample = makeSample(1, 20, pair.first, [](int, int) { return 0.5f; });
        SampleDataFsConverter converter;
        ASSERT_EQ(converter.execute(&sample, pair.second), 0);
        EXPECT_FALSE(isSilent(sample)) << pair.first << "->" << pair.second;
    }
}

TEST(SampleDataFsConverter, DownwardRatiosRejectAliases)
{
    struct Case
    {
        double from, to, stopband, alias;
    };
    // Each stopband tone lies above half the new rate and would fold to the new rate minus its
    // frequency: 48000 - 30000 = 18000, or 6000 - 3500 = 2500.
    const Case cases[] = {
        {96000, 48000, 30000, 18000}, {48000, 24000, 15000, 9000}, {48000, 12000, 7000, 5000},
        {48000, 6000, 3500, 2500},    {24000, 12000, 7500, 4500},  {24000, 6000, 3500, 2500},
        {12000, 6000, 3750, 2250},
    };
    // The level of the tones at their amplitude of 0.5, about -6.02 dB. Subtracting it makes the
    // figures below relative to the input.
    const double input = 20.0 * std::log10(0.5);
    for (const auto& c : cases)
    {
        auto aliased = tone(c.stopband, c.from, 3.0);
        SampleDataFsConverter converter;
        ASSERT_EQ(converter.execute(&aliased, c.to), 0);
        const double alias = levelOf(aliased, c.alias) - input;
        std::printf("[figure] %.0f -> %.0f Hz: %.0f Hz leaves %.1f dB at %.0f Hz\n", c.from, c.to, c.stopband,
                    alias, c.alias);
        EXPECT_LE(alias, -120.0) << c.from << "->" << c.to;

        // A tone at a fifth of the new rate, well below the half where folding starts, must keep
        // its level within 0.01 dB. This shows that the alias figure does not come from an output
        // that is merely quiet.
        const double passband = 0.2 * c.to;
        auto kept = tone(passband, c.from, 3.0);
        SampleDataFsConverter second;
        ASSERT_EQ(second.execute(&kept, c.to), 0);
        EXPECT_NEAR(levelOf(kept, passband) - input, 0.0, 0.01) << c.from << "->" << c.to;
    }

    // The impulse at frame 4800 belongs at 4800 / 4 = 1200 after the conversion, so a peak further
    // off than one frame means a delay left in the output.
    auto impulse = makeSample(1, 48000, 48000, [](int, int i) { return i == 4800 ? 1.0f : 0.0f; });
    SampleDataFsConverter converter;
    ASSERT_EQ(converter.execute(&impulse, 12000), 0);
    const auto out = channelOf(impulse, 0);
    // Compares magnitudes, so that a peak of either sign is found.
    const auto peak =
        std::max_element(out.begin(), out.end(), [](float a, float b) { return std::abs(a) < std::abs(b); });
    EXPECT_NEAR(static_cast<double>(peak - out.begin()), 1200.0, 1.0);
}
