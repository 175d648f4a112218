/*
 * Exports samples to WAV and AIFF and has the command line tools sndfile-info and sox read the
 * results, so the files are judged by readers other than the exporter. Each sample comes from a
 * generator function, an exporter writes it into a temporary folder, and the PCM that sox extracts
 * is compared with values computed here. Further tests cover the block sizes handed to the writer,
 * clamping, empty samples, importing an export again and failing writes. Injected write faults are
 * shared state and are cleared after each test.
 */
#include <gtest/gtest.h>

#include <climits>

#include "common/DataCenter/SampleExporter.h"
#include "common/DataCenter/SampleImportExportManager.h"
#include "common/DataCenter/ThreadRunningSampleImporter.h"
#include "library/tbx/SafeFileWriter.h"
#include "tests/DataCenter/SampleTestSupport.h"
#include "tests/support/StartedProcess.h"

using namespace sampletest;

namespace
{
/** A tool's standard output, or empty when it failed. */
juce::String run(const juce::StringArray& command)
{
    juce::String output;
    return vxtest::StartedProcess::run(command, 60000, &output, vxtest::StartedProcess::Kept::outputOnly) == 0
               ? output
               : juce::String();
}

/** The value after "name :" on the last line that has it (sndfile-info lists
    the file's own chunks first, then its summary). */
juce::String field(const juce::String& text, const juce::String& name)
{
    // Later matches overwrite earlier ones, and a missing name leaves the result empty so that the
    // comparison fails. The value is split off at the first colon only, which keeps times such as
    // those in a duration line whole.
    juce::String value;
    for (const auto& line : juce::StringArray::fromLines(text))
        if (line.upToFirstOccurrenceOf(":", false, false).trim() == name)
            value = line.fromFirstOccurrenceOf(":", false, false).trim();
    return value;
}

/** What the writer holds for one value: x x 2^31 clamped and truncated, then
    the low 16 bits dropped by an arithmetic shift. */
int expected16(float x)
{
    // Double is needed because a float cannot hold INT_MAX exactly. For 0.5 the result is
    // 1073741824 >> 16 = 16384. The shift rounds down, so -1.5 / 32768 gives -2, unlike the sample
    // chunk's PCM, which cuts toward zero and gives -1.
    const double scaled = static_cast<double>(x) * 2147483648.0;
    const int value = scaled >= INT_MAX ? INT_MAX : scaled <= -INT_MAX ? -INT_MAX : static_cast<int>(scaled);
    return value >> 16;
}

/** A format whose writers tell how many frames each write call carried. */
class RecordingFormat : public juce::WavAudioFormat
{
public:
    juce::AudioFormatWriter* createWriterFor(juce::OutputStream* stream, double rate, unsigned int channels,
                                             int bits, const juce::StringPairArray& metadata,
                                             int quality) override
    {
        std::unique_ptr<juce::AudioFormatWriter> inner(
            juce::WavAudioFormat::createWriterFor(stream, rate, channels, bits, metadata, quality));
        // When the WAV format refuses the settings, null is passed on and nothing is recorded.
        // Otherwise blocks must already point to a vector that outlives the writer, as the writer
        // keeps a reference to it.
        return inner == nullptr ? nullptr : new Writer(std::move(inner), *blocks);
    }

    std::vector<int>* blocks = nullptr;

private:
    class Writer : public juce::AudioFormatWriter
    {
    public:
        // The base class is built first, so the settings are read from inner before it is moved
        // into the member. The base gets a null stream because a JUCE writer deletes its stream,
        // and the inner writer already owns the real one.
        Writer(std::unique_ptr<juce::AudioFormatWriter> inner, std::vector<int>& blocks)
            : juce::AudioFormatWriter(nullptr, "recording", inner->getSampleRate(),
                                      static_cast<unsigned int>(inner->getNumChannels()),
                                      static_cast<unsigned int>(inner->getBitsPerSample())),
              m_inner(std::move(inner)), m_blocks(blocks)
        {
        }

        // Notes the frame count and passes the call on unchanged, so a normal WAV file is still
        // produced.
        bool write(const int** samples, int frames) override
        {
            m_blocks.push_back(frames);
            return m_inner->write(samples, frames);
        }

    private:
        std::unique_ptr<juce::AudioFormatWriter> m_inner;
        std::vector<int>& m_blocks;
    };
};

class SampleExport : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.getFile().createDirectory()); }
    // Runs after a failed assertion too, so a fault set by one test cannot reach the next. The
    // folder is deleted with its contents here because TemporaryFile is meant for a single file.
    void TearDown() override
    {
        SafeFileWriter::setInjectedFaults({});
        m_folder.getFile().deleteRecursively();
    }

    juce::File file(const juce::String& name) const { return m_folder.getFile().getChildFile(name); }

    juce::TemporaryFile m_folder{"sampleexport"};
};
} // namespace

TEST_F(SampleExport, PeersReadEveryRateAndChannelCount)
{
    const SampleImportExportManager manager;
    for (const char* extension : {"wav", "aif"})
        for (int rate : {48000, 24000, 12000, 6000})
            for (int channels : {1, 2})
            {
                const juce::String what =
                    juce::String(extension) + " " + juce::String(rate) + " x" + juce::String(channels);
                // The extra 7 keeps the length off round numbers: 4807 frames at 48000 and 607 at
                // 6000.
                const int frames = rate / 10 + 7;
                auto sample =
                    makeSample(channels, frames, rate,
                               [](int c, int i)
                               {
                                   // A ramp across full scale and beyond, different per channel.
                                   return static_cast<float>((i * 37 + c * 1001) % 3000) / 1250.0f - 1.2f;
                               });
                const auto target = file(juce::String("out.") + extension);
                auto exporter = juce::String(extension) == "wav" ? manager.createWaveExporterFor(target, 16)
                                                                 : manager.createAiffExporterFor(target, 16);
                ASSERT_NE(exporter, nullptr);
                ASSERT_TRUE(exporter->executeExport(&sample, 0)) << what;

                const auto info = run({"sndfile-info", target.getFullPathName()});
                EXPECT_EQ(field(info, "Sample Rate"), juce::String(rate)) << what;
                EXPECT_EQ(field(info, "Frames"), juce::String(frames)) << what;
                EXPECT_EQ(field(info, "Channels"), juce::String(channels)) << what;
                // The low half of libsndfile's format number is the sample encoding, and the half
                // above it is the file type. Checking only the end therefore works for WAV and
                // AIFF alike.
                EXPECT_TRUE(field(info, "Format").endsWith("0002"))
                    << what << ": 16-bit PCM, " << field(info, "Format");
                const auto soxInfo = run({"sox", "--i", target.getFullPathName()});
                EXPECT_EQ(field(soxInfo, "Precision"), "16-bit") << what;
                EXPECT_EQ(field(soxInfo, "Sample Rate"), juce::String(rate)) << what;
                EXPECT_EQ(field(soxInfo, "Channels"), juce::String(channels)) << what;
                // Matching from the equals sign ties the check to the whole number, so 607 would
                // not be found inside 4607.
                EXPECT_TRUE(field(soxInfo, "Duration").contains("= " + juce::String(frames) + " samples"))
                    << what;

                const auto raw = file("out.raw");
                // sox prints nothing when it succeeds, but run() also returns an empty string on
                // failure, so the raw file itself has to be checked as well.
                ASSERT_TRUE(
                    run({"sox", target.getFullPathName(), "-t", "s16", raw.getFullPathName()}).isEmpty() &&
                    raw.existsAsFile());
                juce::MemoryBlock bytes;
                raw.loadFileAsData(bytes);
                ASSERT_EQ(bytes.getSize(), static_cast<size_t>(frames * channels * 2)) << what;
                const auto* values = static_cast<const int16_t*>(bytes.getData());
                // The raw data is interleaved. In stereo, value 5 is channel 1 of frame 2.
                for (int i = 0; i < frames * channels; ++i)
                    ASSERT_EQ(values[i], expected16(sample.getReadPointer(i % channels)[i / channels]))
                        << what << " value " << i;
            }
}

TEST_F(SampleExport, BlocksClampingEmptySamplesAndReimport)
{
    std::vector<int> blocks;
    auto format = std::make_unique<RecordingFormat>();
    format->blocks = &blocks;
    SampleExporter recorded(file("blocks.wav"), 16, std::move(format));
    auto stereo = makeSample(
        2, 20000, 24000, [](int c, int i) { return c == 0 ? 0.001f * static_cast<float>(i % 100) : -0.5f; });
    ASSERT_TRUE(recorded.executeExport(&stereo, 0));
    // The exporter passes on at most 8192 frames at a time, and the rest, 20000 - 2 * 8192 = 3616,
    // goes in a last shorter block.
    EXPECT_EQ(blocks, (std::vector<int>{8192, 8192, 3616}));

    const SampleImportExportManager manager;
    EXPECT_EQ(manager.createQuickTimeExporterFor(file("x.mov"), 16), nullptr);

    auto loud = makeSample(1, 4, 48000,
                           [](int, int i) {
                               return std::array<float, 4>{1.5f, -1.5f, 1.0f, -1.0f}[static_cast<size_t>(i)];
                           });
    const auto clamped = file("clamped.wav");
    ASSERT_TRUE(manager.createWaveExporterFor(clamped, 16)->executeExport(&loud, 0));
    const auto raw = file("clamped.raw");
    ASSERT_TRUE(run({"sox", clamped.getFullPathName(), "-t", "s16", raw.getFullPathName()}).isEmpty());
    juce::MemoryBlock bytes;
    raw.loadFileAsData(bytes);
    ASSERT_EQ(bytes.getSize(), 8u);
    const auto* values = static_cast<const int16_t*>(bytes.getData());
    // Values beyond full scale must stick at the limits and not wrap round to the other sign. 1.5
    // and 1.0 end up the same, as do -1.5 and -1.0.
    EXPECT_EQ(std::vector<int>(values, values + 4), (std::vector<int>{32767, -32768, 32767, -32768}));

    for (const char* name : {"empty.wav", "empty.aif"})
    {
        SampleData empty;
        // Having no frames is not an error: the export must succeed and leave a file that
        // sndfile-info can open and report as 0 frames long.
        empty.setSize(2, 0, 48000);
        const auto target = file(name);
        auto exporter = juce::String(name).endsWith("wav") ? manager.createWaveExporterFor(target, 16)
                                                           : manager.createAiffExporterFor(target, 16);
        ASSERT_TRUE(exporter->executeExport(&empty, 0)) << name;
        EXPECT_EQ(field(run({"sndfile-info", target.getFullPathName()}), "Frames"), "0") << name;
    }

    // An export imported again is within one step of 16 bits.
    const auto again = file("again.aif");
    ASSERT_TRUE(manager.createAiffExporterFor(again, 16)->executeExport(&stereo, 0));
    SampleData back;
    ThreadRunningSampleImporter importer(&back, again);
    importer.perform();
    ASSERT_TRUE(importer.isImported());
    ASSERT_EQ(back.getNumPublicSamples(), 20000);
    // The 16-bit writer rounds down, so a value can come back up to one step lower than it was.
    // That is the whole tolerance of 1 / 32768.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 20000; ++i)
            ASSERT_NEAR(back.getReadPointer(c)[i], stereo.getReadPointer(c)[i], 1.0 / 32768.0)
                << c << " " << i;
}

TEST_F(SampleExport, AFailingStreamGivesFalseAndLeavesTheOldFile)
{
    const SampleImportExportManager manager;
    auto sample =
        makeSample(2, 20000, 48000, [](int, int i) { return 0.0001f * static_cast<float>(i % 5000); });
    const auto target = file("kept.wav");
    ASSERT_TRUE(target.replaceWithText("old"));
    // The audio alone takes 20000 * 2 * 2 = 80000 bytes, so even the largest limit, 79999, is
    // reached before the file is complete. The lower ones stop the export at the very start or
    // early on.
    for (juce::int64 after : {0, 30, 44, 5000, 79999})
    {
        SafeFileWriter::setInjectedFaults({after, false});
        EXPECT_FALSE(manager.createWaveExporterFor(target, 16)->executeExport(&sample, 0)) << after;
        // The old text must survive each failure, so an export may replace the target only once
        // all its data has been written. The next round relies on this too, since the file is not
        // written again between rounds.
        EXPECT_EQ(target.loadFileAsString(), "old") << after;
    }
}
