/*
 * Imports WAV and AIFF files and checks the audio, rate, points and status that result. The
 * fixture has sox write a file into a temporary folder, reads back sox's own decoding as the
 * reference, runs the importer on the calling thread and compares the two. Files with false sizes,
 * odd rates or cut ends are built byte by byte or made by changing sox's output. Tests that use
 * sox need it installed, and the memory checks read Linux's /proc. The last test covers the file
 * filter, which depends on a singleton that the test creates and destroys itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <thread>

#include "common/Core/Utilities.h"
#include "common/DataCenter/FileFormatManager.h"
#include "common/DataCenter/SampleDataFsConverter.h"
#include "common/DataCenter/SampleFileFilter.h"
#include "common/DataCenter/ThreadRunningSampleImporter.h"
#include "common/DataCenter/WaveSampleImporter.h"
#include "tests/DataCenter/SampleTestSupport.h"
#include "tests/support/StartedProcess.h"
#include "tests/support/audioconv/SpectrumAnalysis.h"

using namespace sampletest;

namespace
{
/** Runs sox; true when it ended well. */
bool sox(const juce::StringArray& arguments)
{
    juce::StringArray command{"sox"};
    command.addArray(arguments);
    return vxtest::StartedProcess::run(command, 120000) == 0;
}

struct Encoding
{
    const char* name;
    const char* extension;
    // Split at spaces by write and placed before the output name, so it describes the file
    // written. The AIFF-C entry needs its -t, as the extension alone would give plain AIFF.
    const char* options;
    // Float files are compared with a tolerance, because decode passes through 32-bit integers and
    // rounds; integer files must match exactly.
    bool floating;
};

const Encoding kEncodings[] = {
    {"WAV u8", "wav", "-e unsigned-integer -b 8", false},
    {"WAV s16", "wav", "-e signed-integer -b 16", false},
    {"WAV s24", "wav", "-e signed-integer -b 24", false},
    {"WAV s32", "wav", "-e signed-integer -b 32", false},
    {"WAV f32", "wav", "-e floating-point -b 32", true},
    {"AIFF s16", "aif", "-e signed-integer -b 16", false},
    {"AIFF s24", "aiff", "-e signed-integer -b 24", false},
    {"AIFF s32", "aif", "-e signed-integer -b 32", false},
    {"AIFF-C f32", "aif", "-t aifc -e floating-point -b 32", true},
};

class SampleImport : public testing::Test
{
protected:
    juce::File file(const juce::String& name) const { return m_folder.getFile().getChildFile(name); }

    /** A file that sox writes: two tones per channel at the given level. */
    juce::File write(const juce::String& name, const char* options, int rate, int channels, double seconds,
                     const juce::StringArray& synth = {"sine", "441", "sine", "1333"}, double volume = 0.7)
    {
        const auto target = file(name);
        // The rate and channels go on the generator too: otherwise it runs at
        // 48000 Hz and sox resamples (a 30 kHz tone would fold to 18 kHz).
        juce::StringArray args{"-r", juce::String(rate), "-c", juce::String(channels), "-n",
                               "-r", juce::String(rate), "-c", juce::String(channels)};
        args.addTokens(options, " ", "");
        args.addArray({target.getFullPathName(), "synth", juce::String(seconds)});
        args.addArray(synth);
        args.addArray({"vol", juce::String(volume)});
        EXPECT_TRUE(sox(args)) << "sox is needed: " << args.joinIntoString(" ");
        return target;
    }

    /** sox's own decoding of a file, interleaved, each value / 2^31. */
    std::vector<double> decode(const juce::File& source)
    {
        const auto raw = file("decoded.raw");
        // Raw s32 has no header and four bytes a value; 16-bit input sits in the upper half, so
        // 16384 becomes 1073741824 and then 0.5.
        EXPECT_TRUE(sox({source.getFullPathName(), "-t", "s32", raw.getFullPathName()}));
        juce::MemoryBlock bytes;
        raw.loadFileAsData(bytes);
        std::vector<double> values(bytes.getSize() / 4);
        const auto* ints = static_cast<const int32_t*>(bytes.getData());
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = ints[i] / 2147483648.0;
        return values;
    }

    struct Outcome
    {
        bool imported;
        juce::String status; ///< the status text's first line
        double progress;
        juce::String path; ///< the line below it that names the file
    };

    Outcome import(SampleData& target, const juce::File& source)
    {
        ThreadRunningSampleImporter importer(&target, source);
        // perform does the whole import on this thread, without start, so the results below are
        // final.
        importer.perform();
        // A failure text has the file's path on a second line; without a line break the status is
        // the whole text and the path is empty.
        const auto text = importer.getCurrentStatusText();
        return {importer.isImported(), text.upToFirstOccurrenceOf("\n", false, false), importer.getProgress(),
                text.fromFirstOccurrenceOf("\n", false, false)};
    }

    // Checks what holds after any successful import: the points span the public frames, and the
    // last frame of each channel is zero. That frame is a guard frame counted by getNumSamples but
    // not by getNumPublicSamples, so even an import without audio has to have one. With no public
    // frames both points are 0.
    void expectFinished(const SampleData& sample, const Outcome& outcome, const juce::String& what)
    {
        EXPECT_TRUE(outcome.imported) << what;
        EXPECT_EQ(outcome.status, getLocalizedString("ThreadRunningSampleImporter_Finished")) << what;
        EXPECT_EQ(outcome.progress, 1.0) << what;
        EXPECT_EQ(sample.getParameter(SampleData::kStartPoint), 0) << what;
        EXPECT_EQ(sample.getParameter(SampleData::kEndPoint), std::max(0, sample.getNumPublicSamples() - 1))
            << what;
        for (int channel = 0; channel < sample.getNumChannels(); ++channel)
            EXPECT_EQ(sample.getReadPointer(channel)[sample.getNumSamples() - 1], 0.0f) << what;
    }

    // Used for its unique path alone: SetUp makes a directory there and TearDown removes it with
    // all the files written in it.
    juce::TemporaryFile m_folder{"sampleimport"};

    void SetUp() override { ASSERT_TRUE(m_folder.getFile().createDirectory()); }
    void TearDown() override { m_folder.getFile().deleteRecursively(); }
};

// Reads the process's peak resident size in kB, or gives 0 where there is no such line. The tag is
// six characters long, and stoll skips the blanks after it and stops at the unit.
juce::int64 peakResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6));
    return 0;
}

// Writing 5 makes the kernel set the peak back to the present resident size, so the next reading
// covers only what follows. The temporary stream closes, and so flushes, at the end of the
// statement.
void resetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}
} // namespace

TEST_F(SampleImport, KeptRatesEqualSoxsOwnDecoding)
{
    for (int rate : {48000, 24000, 12000, 6000})
        for (const auto& encoding : kEncodings)
            for (int channels : {1, 2})
            {
                const juce::String what =
                    juce::String(encoding.name) + " " + juce::String(rate) + " Hz x" + juce::String(channels);
                const auto source =
                    write("kept." + juce::String(encoding.extension), encoding.options, rate, channels, 0.05);
                const auto expected = decode(source);
                SampleData sample;
                const auto outcome = import(sample, source);
                expectFinished(sample, outcome, what);
                ASSERT_EQ(sample.getSampleRate(), rate) << what;
                ASSERT_EQ(sample.getNumChannels(), channels) << what;
                ASSERT_EQ(static_cast<size_t>(sample.getNumPublicSamples() * channels), expected.size())
                    << what;
                for (size_t i = 0; i < expected.size(); ++i)
                {
                    // The reference is interleaved: with two channels, value 5 is channel 1, frame
                    // 2.
                    const float got = sample.getReadPointer(static_cast<int>(i) %
                                                            channels)[i / static_cast<size_t>(channels)];
                    if (encoding.floating)
                        ASSERT_NEAR(got, expected[i], 1e-7) << what << " value " << i;
                    else
                        ASSERT_EQ(got, static_cast<float>(expected[i])) << what << " value " << i;
                }
            }
}

TEST_F(SampleImport, OtherRatesComeTo48000)
{
    struct Case
    {
        int rate;
        int channels;
    };
    for (const Case c : {Case{44100, 1}, Case{44100, 2}, Case{22050, 2}, Case{32000, 1}})
    {
        const juce::String what = juce::String(c.rate) + " x" + juce::String(c.channels);
        const auto source = write("other.wav", "-b 16", c.rate, c.channels, 0.1);
        const auto expected = decode(source);
        const auto frames = static_cast<int>(expected.size()) / c.channels;
        SampleData sample;
        const auto outcome = import(sample, source);
        expectFinished(sample, outcome, what);
        EXPECT_EQ(sample.getSampleRate(), 48000) << what;
        EXPECT_EQ(sample.getNumChannels(), c.channels) << what;
        // Only 44100 Hz is resampled here. The guard frame goes through the conversion too: 4410
        // frames give 4411 * 48000 / 44100 = 4801.09, cut to 4801, plus one more, 4802 in all.
        if (c.rate == 44100)
        {
            EXPECT_EQ(sample.getNumSamples(), static_cast<int>((frames + 1) * 48000.0 / 44100.0) + 1) << what;
        }
        else
        {
            // 22050 and 32000 Hz keep their frames untouched and are merely labelled 48000 Hz, so
            // the audio must equal the decoding value for value.
            ASSERT_EQ(sample.getNumPublicSamples(), frames) << what;
            for (int i = 0; i < frames; ++i)
                ASSERT_EQ(sample.getReadPointer(c.channels - 1)[i],
                          static_cast<float>(expected[static_cast<size_t>(i * c.channels + c.channels - 1)]))
                    << what << " frame " << i;
        }
    }
}

TEST_F(SampleImport, ConvertedRatesEqualTheConversionOfSoxsDecoding)
{
    // The import converts blocks as they are read; the reference converts
    // sox's decoding of the whole file, with its guard frame, in one go.
    for (int rate : {44100, 96000})
        for (const auto& encoding : kEncodings)
            for (int channels : {1, 2})
            {
                const juce::String what =
                    juce::String(encoding.name) + " " + juce::String(rate) + " Hz x" + juce::String(channels);
                const auto source = write("converted." + juce::String(encoding.extension), encoding.options,
                                          rate, channels, 0.4);
                const auto decoded = decode(source);
                const int frames = static_cast<int>(decoded.size()) / channels;
                auto expected = makeSample(
                    channels, frames, rate,
                    [&](int channel, int frame)
                    { return static_cast<float>(decoded[static_cast<size_t>(frame * channels + channel)]); });
                ASSERT_EQ(SampleDataFsConverter().execute(&expected, 48000.0),
                          SampleDataFsConverter::kSucceeded)
                    << what;

                // The target's own settings stay; only its audio and points change.
                auto sample = makeSample(2, 100, 24000);
                sample.setSampleName("KEEP");
                sample.setParameter(SampleData::kLevel, 77);
                const auto outcome = import(sample, source);
                expectFinished(sample, outcome, what);
                EXPECT_EQ(sample.getSampleName(), "KEEP") << what;
                EXPECT_EQ(sample.getParameter(SampleData::kLevel), 77) << what;
                ASSERT_EQ(sample.getSampleRate(), 48000) << what;
                ASSERT_EQ(sample.getNumChannels(), channels) << what;
                ASSERT_EQ(sample.getNumSamples(), expected.getNumSamples()) << what;
                for (int channel = 0; channel < channels; ++channel)
                    for (int i = 0; i < sample.getNumSamples(); ++i)
                    {
                        const float got = sample.getReadPointer(channel)[i];
                        const float want = expected.getReadPointer(channel)[i];
                        // The float tolerance is ten times that of the unconverted comparison, as
                        // rounding in the reference is carried through the filter.
                        if (encoding.floating)
                            ASSERT_NEAR(got, want, 1e-6) << what << " channel " << channel << " frame " << i;
                        else
                            ASSERT_EQ(got, want) << what << " channel " << channel << " frame " << i;
                    }
            }
}

TEST_F(SampleImport, NinetySixKilohertzGoesThroughTheHalfBandFilter)
{
    // The generator's level, about -6.02 dB, is taken off each measurement, so 0 dB means a tone
    // that came through unchanged.
    const double input = 20.0 * std::log10(0.5);
    struct Case
    {
        double tone, measured, low, high;
    };
    // The 1 kHz tone must pass within 0.01 dB. The 30 kHz tone lies above the new limit of 24 kHz
    // and would fold to 48 - 30 = 18 kHz, so what is measured there must be 120 dB down or more;
    // -400 only gives the range a lower end.
    for (const Case c : {Case{1000, 1000, -0.01, 0.01}, Case{30000, 18000, -400, -120}})
    {
        const auto source =
            write("high.wav", "-e floating-point -b 32", 96000, 1, 3.0, {"sine", juce::String(c.tone)}, 0.5);
        const auto frames = static_cast<int>(decode(source).size());
        SampleData sample;
        const auto outcome = import(sample, source);
        expectFinished(sample, outcome, "96000 Hz");
        EXPECT_EQ(sample.getSampleRate(), 48000);
        // Halved with the guard frame counted in: 288000 frames give 288001 / 2 = 144000, plus
        // one.
        EXPECT_EQ(sample.getNumSamples(), (frames + 1) / 2 + 1);
        // Starts half a second in, past the filter's onset, and ends at frame 120000, inside the
        // 144001 available.
        const vxanalysis::Spectrum spectrum(sample.getReadPointer(0) + 24000, 96000, 48000);
        const double level = spectrum.ToneLeveldB(c.measured) - input;
        std::printf("[figure] 96000 Hz import, %.0f Hz tone: %.3f dB at %.0f Hz\n", c.tone, level,
                    c.measured);
        EXPECT_GE(level, c.low);
        EXPECT_LE(level, c.high);
    }
}

TEST_F(SampleImport, ThreeChannelsAreRefusedAndTheTargetStays)
{
    for (const char* name : {"three.wav", "three.aif"})
    {
        const auto source = write(name, "-b 16", 48000, 3, 0.05);
        auto target = makeSample(1, 10, 24000, [](int, int i) { return 0.01f * static_cast<float>(i); });
        const Snapshot before(target);
        const auto outcome = import(target, source);
        EXPECT_FALSE(outcome.imported) << name;
        EXPECT_EQ(outcome.status, getLocalizedString("Error_FileOver2Channel")) << name;
        EXPECT_EQ(outcome.path, source.getFullPathName()) << "a failure names the file";
        EXPECT_TRUE(Snapshot(target) == before) << name;
    }
}

namespace
{
using Bytes = std::vector<unsigned char>;

// Writes the low size bytes, lowest first, and drops the rest: 0x0102 in two bytes is 02 01. Size
// may be at most 8, as a wider shift of a 64-bit value is undefined.
void putLE(Bytes& out, uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void putBE(Bytes& out, uint64_t value, int size)
{
    for (int i = size - 1; i >= 0; --i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void putText(Bytes& out, const char* id)
{
    out.insert(out.end(), id, id + 4);
}

/** A WAV file: a format chunk as given, then a data chunk claiming
    claimedData bytes and holding payload. */
Bytes wav(int channels, uint32_t rate, int bits, int formatTag, uint32_t claimedData, const Bytes& payload)
{
    Bytes out;
    putText(out, "RIFF");
    // Four bytes for WAVE, 24 for the format chunk, 8 for the data header and then the real
    // payload. A false claimedData thus leaves the outer size correct.
    putLE(out, 4 + 24 + 8 + payload.size(), 4);
    putText(out, "WAVE");
    putText(out, "fmt ");
    putLE(out, 16, 4);
    putLE(out, static_cast<uint64_t>(formatTag), 2);
    putLE(out, static_cast<uint64_t>(channels), 2);
    putLE(out, rate, 4);
    // Multiplied in 64 bits and then cut to four bytes: at rate 4294967295 with 2-byte frames,
    // 0x1FFFFFFFE is written as 0xFFFFFFFE.
    putLE(out, static_cast<uint64_t>(rate) * static_cast<uint64_t>(channels * bits / 8), 4);
    putLE(out, static_cast<uint64_t>(channels * bits / 8), 2);
    putLE(out, static_cast<uint64_t>(bits), 2);
    putText(out, "data");
    putLE(out, claimedData, 4);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

/** The 80-bit extended value of an AIFF rate; NaN gives a quiet NaN. */
Bytes extended(double value)
{
    Bytes out;
    if (std::isnan(value))
    {
        putBE(out, 0x7FFF, 2);
        putBE(out, 0xC000000000000000ull, 8);
        return out;
    }
    if (value == 0.0)
        return Bytes(10, 0);
    int exponent = 0;
    const double mantissa =
        std::frexp(value, &exponent); // value = mantissa x 2^exponent, 0.5 <= mantissa < 1
    // frexp's mantissa is below 1 while the format wants its leading bit set, hence exponent - 1
    // with the bias 16383. For 48000, 0.732421875 x 2^16, the exponent field is 16398 and the
    // mantissa 0xBB80000000000000. No sign is written, so the value must be positive.
    putBE(out, static_cast<uint64_t>(exponent - 1 + 16383), 2);
    putBE(out, static_cast<uint64_t>(std::ldexp(mantissa, 64)), 8);
    return out;
}

// Builds an AIFF file of 16-bit audio. The frame count goes into the COMM chunk as given, with no
// regard to the payload, which lets a case claim more frames than there are.
Bytes aiff(int channels, double rate, uint32_t frames, const Bytes& payload)
{
    Bytes out;
    putText(out, "FORM");
    // Four bytes for the form type, 26 for COMM (8 + 18), 16 for the SSND header with its offset
    // and block size, then the payload.
    putBE(out, 4 + 26 + 16 + payload.size(), 4);
    putText(out, "AIFF");
    putText(out, "COMM");
    putBE(out, 18, 4);
    putBE(out, static_cast<uint64_t>(channels), 2);
    putBE(out, frames, 4);
    putBE(out, 16, 2);
    const auto rateBytes = extended(rate);
    out.insert(out.end(), rateBytes.begin(), rateBytes.end());
    putText(out, "SSND");
    putBE(out, 8 + payload.size(), 4);
    putBE(out, 0, 8);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Copies the bit patterns, so NaN and the infinities reach the file unchanged.
Bytes floats(std::initializer_list<float> values)
{
    Bytes out;
    for (float v : values)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        putLE(out, bits, 4);
    }
    return out;
}

/** Inserts a chunk of the given name and size before the chunk named before,
    and mends the outer size. */
Bytes withChunkBefore(Bytes file, const char* before, const char* name, size_t size, bool bigEndian)
{
    // The search starts past the 12-byte outer header and takes the first match, so the four
    // characters must not occur earlier inside another chunk.
    const auto at = std::search(file.begin() + 12, file.end(), before, before + 4);
    Bytes chunk;
    putText(chunk, name);
    // No pad byte is added, so size has to be even, as chunks start at even offsets.
    bigEndian ? putBE(chunk, size, 4) : putLE(chunk, size, 4);
    chunk.resize(chunk.size() + size, 0x55);
    file.insert(at, chunk.begin(), chunk.end());
    Bytes outer;
    // Taken after the insertion, so it includes the new chunk; the outer size leaves out its own
    // 8-byte header.
    bigEndian ? putBE(outer, file.size() - 8, 4) : putLE(outer, file.size() - 8, 4);
    std::copy(outer.begin(), outer.end(), file.begin() + 4);
    return file;
}
} // namespace

TEST_F(SampleImport, CraftedFilesAreRefusedOrImportedWithinBounds)
{
    struct Case
    {
        const char* what;
        const char* name;
        Bytes bytes;
        const char* status; // null: either refused or imported
    };
    const Bytes sixteen(4000, 0x10);
    const Case cases[] = {
        {"300 channels, 2 GB of data claimed", "wide.wav", wav(300, 48000, 16, 1, 0x80000000u, sixteen),
         "Error_FileOver2Channel"},
        {"data size past the end", "long.wav", wav(2, 48000, 16, 1, 0x40000000u, sixteen),
         "ThreadRunningSampleImporter_Finished"},
        {"WAV rate 4294967295", "rate.wav", wav(1, 0xFFFFFFFFu, 16, 1, 4000, sixteen),
         "ThreadRunningSampleImporter_FailedToImport"},
        {"AIFF rate 0", "zero.aif", aiff(1, 0.0, 2000, sixteen),
         "ThreadRunningSampleImporter_FailedToImport"},
        {"AIFF rate NaN", "nan.aif", aiff(1, std::nan(""), 2000, sixteen),
         "ThreadRunningSampleImporter_FailedToImport"},
        {"AIFF rate 1e12", "huge.aif", aiff(1, 1e12, 2000, sixteen), nullptr},
        {"AIFF with 2^32 - 1 frames claimed", "frames.aif", aiff(2, 48000, 0xFFFFFFFFu, sixteen), nullptr},
        {"AIFF with 2^31 - 1 frames claimed", "many.aif", aiff(2, 48000, 0x7FFFFFFFu, sixteen),
         "ThreadRunningSampleImporter_Finished"},
    };
    for (const auto& c : cases)
    {
        const auto source = file(c.name);
        ASSERT_TRUE(source.replaceWithData(c.bytes.data(), c.bytes.size()));
        // Reset for each file, with the file already written, so the peak found later belongs to
        // the import.
        resetPeakResident();
        const auto baseline = peakResidentKb();
        SampleData sample;
        const auto outcome = import(sample, source);
        // The limit is 100 MB: an importer that filled memory for the 1 or 2 GB a header claims
        // would go past it.
        EXPECT_LT(peakResidentKb() - baseline, 100 * 1024) << c.what;
        if (c.status != nullptr)
            EXPECT_EQ(outcome.status, getLocalizedString(c.status)) << c.what;
        else
            EXPECT_TRUE(outcome.imported ||
                        outcome.status == getLocalizedString("ThreadRunningSampleImporter_FailedToImport"))
                << c.what;
        // Every case holds 16-bit audio, so a file of n bytes can give at most n / 2 values; a
        // larger count would mean frames made up from the header.
        EXPECT_LE(static_cast<size_t>(sample.getNumPublicSamples() * sample.getNumChannels()),
                  c.bytes.size() / 2)
            << c.what;
        if (outcome.imported)
            expectFinished(sample, outcome, c.what);
    }

    const float inf = std::numeric_limits<float>::infinity();
    const auto special = wav(1, 48000, 32, 3, 20, floats({0.5f, std::nanf(""), inf, -inf, -0.25f}));
    const auto source = file("special.wav");
    ASSERT_TRUE(source.replaceWithData(special.data(), special.size()));
    SampleData sample;
    expectFinished(sample, import(sample, source), "special floats");
    // NaN and both infinities come in as 0, ordinary values unchanged; the sixth value is the
    // guard frame.
    EXPECT_EQ(channelOf(sample, 0), (std::vector<float>{0.5f, 0.0f, 0.0f, 0.0f, -0.25f, 0.0f}));
}

TEST_F(SampleImport, EveryTruncationImportsOrFails)
{
    const juce::File sources[] = {write("small.wav", "-b 16", 48000, 2, 0.002),
                                  write("small.aif", "-b 16", 48000, 2, 0.002)};
    for (const auto& source : sources)
    {
        juce::MemoryBlock whole;
        ASSERT_TRUE(source.loadFileAsData(whole));
        const auto cut = file("cut." + source.getFileExtension().substring(1));
        // Every length from the empty file to the whole one, so cuts fall inside header fields as
        // well as inside and between frames.
        for (size_t length = 0; length <= whole.getSize(); ++length)
        {
            ASSERT_TRUE(cut.replaceWithData(whole.getData(), length));
            SampleData sample;
            const auto outcome = import(sample, cut);
            if (outcome.imported)
                expectFinished(sample, outcome, "cut to " + juce::String(length));
            else
                EXPECT_EQ(outcome.status, getLocalizedString("ThreadRunningSampleImporter_FailedToImport"))
                    << length;
            // A stereo 16-bit frame takes four bytes of file. The sample is new on each pass, so a
            // failed import has to leave it with no frames at length 0.
            EXPECT_LE(static_cast<size_t>(sample.getNumPublicSamples() * 4), length);
        }
    }
}

TEST_F(SampleImport, CutFilesWithLargeChunksBeforeTheirDataImportWhatSoxDecodes)
{
    struct Case
    {
        const char* name;
        const char* before;
        bool bigEndian;
    };
    for (const Case c : {Case{"chunky.wav", "data", false}, Case{"chunky.aif", "SSND", true}})
    {
        const auto plain =
            write(juce::String("plain.") + (c.bigEndian ? "aif" : "wav"), "-b 16", 48000, 2, 0.5);
        juce::MemoryBlock bytes;
        ASSERT_TRUE(plain.loadFileAsData(bytes));
        const auto* begin = static_cast<const unsigned char*>(bytes.getData());
        auto chunky = withChunkBefore(Bytes(begin, begin + bytes.getSize()), c.before,
                                      c.bigEndian ? "APPL" : "LIST", 40000, c.bigEndian);
        // The count is odd, so the cut falls inside a frame: of 96000 audio bytes 65999 remain,
        // 16499 frames and three bytes. The chunk sizes are not mended again and claim more than
        // is there.
        chunky.resize(chunky.size() - 30001); // an incomplete download
        const auto source = file(c.name);
        ASSERT_TRUE(source.replaceWithData(chunky.data(), chunky.size()));
        const auto expected = decode(source);
        ASSERT_FALSE(expected.empty()) << c.name;
        SampleData sample;
        expectFinished(sample, import(sample, source), c.name);
        EXPECT_EQ(static_cast<size_t>(sample.getNumPublicSamples() * 2), expected.size()) << c.name;
        // The last right-hand value is the last of the interleaved reference, so a shift caused by
        // the inserted chunk or the cut would show here.
        const int last = sample.getNumPublicSamples() - 1;
        EXPECT_EQ(sample.getReadPointer(1)[last], static_cast<float>(expected.back())) << c.name;
    }
}

TEST_F(SampleImport, FilesWithoutAnImporterFailAtOnceAndLongFilesAreCut)
{
    const auto mp3 = file("song.mp3");
    ASSERT_TRUE(mp3.replaceWithText("ID3"));
    SampleData sample;
    const Snapshot before(sample);
    const auto outcome = import(sample, mp3);
    EXPECT_FALSE(outcome.imported);
    EXPECT_EQ(outcome.status, getLocalizedString("ThreadRunningSampleImporter_FailedToImport"));
    EXPECT_TRUE(Snapshot(sample) == before);

    // Without a bank there is no free memory: the headroom alone is the limit.
    const auto source = write("long.wav", "-e unsigned-integer -b 8", 48000, 1, 80.0, {"sine", "440"});
    SampleData target;
    ThreadRunningSampleImporter importer(&target, source);
    // 0xEA0000 / 4 is 3833856 frames, just under 80 s at 48000 Hz: the 3840000 frames of the file
    // lose their last 6144, and the import still counts as finished.
    EXPECT_EQ(importer.getMaxFrames(), 0xEA0000 / 4);
    importer.perform();
    expectFinished(
        target, {importer.isImported(), importer.getCurrentStatusText(), importer.getProgress(), {}}, "long");
    EXPECT_EQ(target.getNumPublicSamples(), 0xEA0000 / 4);
}

TEST(SampleFileFilter, ShowsTheFilesTheEditorOpens)
{
    SampleFileFilter filter;
    EXPECT_FALSE(filter.isFileSuitable(juce::File("/tmp/a.wav"))) << "without a FileFormatManager";
    // The filter looks the manager up when asked, not when built: the same filter object turns a
    // .wav down before this line and accepts one after it.
    CTBXSingleton<FileFormatManager>::CreateInstance();
    const struct
    {
        const char* name;
        bool shown;
    } cases[] = {{"a.vxgbx_bank", true}, {"a.VXGBX_SAMPLE", true}, {"a.vxgbx_seq", true},
                 {"a.wav", true},        {"a.AIF", true},          {"a.aiff", true},
                 {"a.Mid", true},        {"a.vxgbx_glob", false},  {"a.vxgbx_all", false},
                 {"a.txt", false},       {"a.mp3", false},         {"a.mp4", false},
                 {"noextension", false}};
    for (const auto& c : cases)
        EXPECT_EQ(filter.isFileSuitable(juce::File("/tmp").getChildFile(c.name)), c.shown) << c.name;
    EXPECT_TRUE(filter.isDirectorySuitable(juce::File("/tmp")));
    // Destroyed again so that tests running later find no instance; the checks above are EXPECTs,
    // which carry on to this line even when one fails.
    CTBXSingleton<FileFormatManager>::DestroyInstance();
}
