// Sample import benchmark: full-memory stereo WAV files (3,833,856 frames,
// 16 bits, at 48000 and 44100 Hz; twice as many at 96000 Hz, which halves
// them) written by sox are imported into an empty bank as the editor imports
// them, and each is compared with a plain JUCE read of the
// same file into floats, with the peak resident memory of the import. The
// two alternate, five times each (or --rounds), and each import figure is
// the median of its rounds over the median of the plain reads, in wall time
// and in the process's CPU time. A third read, into memory advised to take
// huge pages as the import's buffer is, shows (without a goal) how much of
// the difference that memory makes. Then the rate commands (48000 -> 6000,
// 48000 -> 24000, 24000 -> 48000, 44100 -> 48000) and the six edits run on a
// full-memory sample: these hold the window while they run, so their time
// (the thread's CPU time, best of the rounds) is the figure.
//
//   bench_sample_import [--rounds R] [--dir FOLDER] [--quick] [--import-only RATE]
//
// --quick uses short files and one round and judges no numbers;
// --import-only runs the import of that rate alone (for a profiler).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>
#include <malloc.h>

#include "common/DataCenter/AudioBuffer.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/LargePageAdvice.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SampleDataFsConverter.h"
#include "common/DataCenter/SampleOperator.h"
#include "common/DataCenter/ThreadRunningSampleImporter.h"
#include "common/GUI/Model/WaveSelectedStatus.h"

namespace
{
constexpr int kFullFrames = 0xEA0000 / 4;

/** The calling thread's CPU time: a busy machine disturbs it less than the
    wall clock. Everything measured runs on the calling thread. */
double now()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void resetPeakMemory()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

double memoryMb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(std::strlen(key))) / 1024.0;
    return 0.0;
}

/** The process's CPU time, every thread counted. */
double processCpu()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double wall()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/** The best of the rounds: what the work costs when nothing else disturbs it. */
double best(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

/** Wall and process CPU time of one run of a piece of work. */
struct Times
{
    double wall = 0.0;
    double cpu = 0.0;
};

template <typename Work>
Times measure(Work&& work)
{
    const double startWall = wall();
    const double startCpu = processCpu();
    work();
    return {wall() - startWall, processCpu() - startCpu};
}

bool sox(const juce::StringArray& arguments)
{
    juce::ChildProcess process;
    // Bounded: timeout ends sox, then kills it.
    juce::StringArray command{"timeout", "-k", "10", "600", "sox"};
    command.addArray(arguments);
    if (!process.start(command, juce::ChildProcess::wantStdErr))
        return false;
    process.readAllProcessOutput();
    process.waitForProcessToFinish(600000);
    return process.getExitCode() == 0;
}

/** A plain read of the whole file into float channels. */
bool plainRead(const juce::File& file)
{
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(
        format.createReaderFor(file.createInputStream().release(), true));
    if (reader == nullptr)
        return false;
    juce::AudioBuffer<float> buffer(static_cast<int>(reader->numChannels),
                                    static_cast<int>(reader->lengthInSamples));
    return reader->read(&buffer, 0, buffer.getNumSamples(), 0, true, true);
}

/** The same read into a buffer whose pages are advised as the import's own
    buffer is: how much of the difference the memory alone makes. */
bool plainReadIntoLargePages(const juce::File& file)
{
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(
        format.createReaderFor(file.createInputStream().release(), true));
    if (reader == nullptr)
        return false;
    AudioBuffer buffer;
    buffer.setSize(static_cast<int>(reader->numChannels), static_cast<int>(reader->lengthInSamples),
                   reader->sampleRate);
    LargePageAdvice::apply(buffer);
    std::vector<float*> channels;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        channels.push_back(buffer.getWritePointer(channel));
    return reader->read(channels.data(), buffer.getNumChannels(), 0, buffer.getNumSamples());
}

SampleData fullSample(int frames, double rate)
{
    SampleData sample;
    sample.setSize(2, frames + 1, rate);
    for (int channel = 0; channel < 2; ++channel)
    {
        float* data = sample.getWritePointer(channel);
        for (int i = 0; i < frames; ++i)
            data[i] = static_cast<float>((i * 7919 + channel * 104729) % 65536) / 65536.0f - 0.5f;
    }
    sample.modified();
    return sample;
}
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // Every large buffer is a mapping of its own, returned when freed: the
    // heap's reach and its pages' history then depend on nothing measured
    // before, and each read and import touches fresh memory.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    bool quick = false;
    int rounds = 3;
    int onlyRate = 0;
    juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory);
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--quick")
            quick = true;
        else if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--import-only" && i + 1 < argc)
            onlyRate = std::atoi(argv[++i]);
        else if (arg == "--dir" && i + 1 < argc)
            folder = juce::File(argv[++i]);
    }
    if (quick)
        rounds = 1;
    const int frames = quick ? 100000 : kFullFrames;
    const auto work =
        folder.getChildFile("bench_sample_import_" + juce::String(juce::Time::currentTimeMillis()));
    if (!work.createDirectory())
    {
        std::fprintf(stderr, "cannot create %s\n", work.getFullPathName().toRawUTF8());
        return 1;
    }
    bool failed = false;
    const int importRounds = quick ? 1 : std::max(rounds, 5);
    std::printf("sample import: stereo 16-bit WAV files of %d frames (twice as many at 96000 Hz) into an "
                "empty bank, median of %d alternating rounds\n",
                frames, importRounds);
    // The bank the editor imports into: without one only the headroom is
    // free, which takes no more than the frames of a full memory from the
    // file, half of what the 96000 Hz file needs.
    const BankData emptyBank;
    for (int rate : {48000, 44100, 96000})
    {
        if (onlyRate != 0 && rate != onlyRate)
            continue;
        const auto file = work.getChildFile("full" + juce::String(rate) + ".wav");
        const int fileFrames = rate == 96000 ? 2 * frames : frames;
        const juce::String seconds(static_cast<double>(fileFrames) / rate, 6);
        if (!sox({"-r", juce::String(rate), "-c", "2", "-n", "-b", "16", file.getFullPathName(), "trim", "0",
                  juce::String(fileFrames) + "s", "synth", seconds, "sine", "440", "sine", "1000", "vol",
                  "0.5"}))
        {
            std::fprintf(stderr, "sox could not write %s\n", file.getFullPathName().toRawUTF8());
            failed = true;
            continue;
        }
        std::vector<double> plainWall, plainCpu, importWall, importCpu, advisedWall, advisedCpu;
        double peak = 0.0;
        int importedFrames = 0;
        for (int round = 0; round < importRounds; ++round)
        {
            // Both start from a trimmed heap, so both pay for touching fresh pages.
            resetPeakMemory();
            const auto plain = measure([&] { failed |= !plainRead(file); });
            plainWall.push_back(plain.wall);
            plainCpu.push_back(plain.cpu);

            resetPeakMemory();
            const auto advised = measure([&] { failed |= !plainReadIntoLargePages(file); });
            advisedWall.push_back(advised.wall);
            advisedCpu.push_back(advised.cpu);

            SampleData target;
            resetPeakMemory();
            const double base = memoryMb("VmRSS:");
            ThreadRunningSampleImporter importer(&target, file, &emptyBank);
            const auto imported = measure([&] { importer.perform(); });
            importWall.push_back(imported.wall);
            importCpu.push_back(imported.cpu);
            peak = std::max(peak, memoryMb("VmHWM:") - base);
            failed |= !importer.isImported();
            importedFrames = target.getNumPublicSamples();
            // The 48000 and 96000 Hz files give exactly the memory's frames.
            failed |= rate != 44100 && importedFrames != frames;
        }
        const double wallRatio = median(importWall) / median(plainWall);
        const double cpuRatio = median(importCpu) / median(plainCpu);
        std::printf(
            "import %d Hz: wall %.3f s (plain JUCE read %.3f s), CPU %.3f s (plain %.3f s); %d frames at "
            "48000 Hz; peak %.1f MB\n",
            rate, median(importWall), median(plainWall), median(importCpu), median(plainCpu), importedFrames,
            peak);
        std::printf(
            "import %d Hz against a plain read into large pages (%.3f s wall, %.3f s CPU): wall %.2fx, "
            "CPU %.2fx\n",
            rate, median(advisedWall), median(advisedCpu), median(importWall) / median(advisedWall),
            median(importCpu) / median(advisedCpu));
        const double limit = rate == 48000 ? 1.3 : 1.5;
        if (!quick)
            std::printf(
                "goal: import %d Hz within %.1fx a plain read, median of %d: wall %.2fx, CPU %.2fx -> %s\n",
                rate, limit, importRounds, wallRatio, cpuRatio,
                wallRatio <= limit && cpuRatio <= limit ? "met" : "missed");
        // One float copy of what the import keeps, and room for the reader and the filters.
        const double kept = static_cast<double>(importedFrames + 1) * 2 * 4 / 1048576.0;
        if (!quick)
            std::printf("goal: peak memory of the %d Hz import within one float copy of the result + 8 MB "
                        "(%.1f MB): %.1f MB -> %s\n",
                        rate, kept + 8.0, peak, peak <= kept + 8.0 ? "met" : "missed");
    }
    if (onlyRate != 0)
    {
        work.deleteRecursively();
        return failed ? 1 : 0;
    }

    std::printf("rate commands and edits on a full-memory stereo sample (%d frames); they hold the window:\n",
                frames);
    const struct
    {
        double from, to;
    } conversions[] = {{48000, 6000}, {48000, 24000}, {24000, 48000}, {44100, 48000}};
    for (const auto& c : conversions)
    {
        std::vector<double> times;
        // An upward conversion starts from the frames that fill the memory at the new rate.
        const int sourceFrames = c.to > c.from ? static_cast<int>(frames * c.from / c.to) - 1 : frames;
        for (int round = 0; round < rounds; ++round)
        {
            auto sample = fullSample(sourceFrames, c.from);
            SampleDataFsConverter converter;
            const double start = now();
            failed |= converter.execute(&sample, c.to) != 0;
            times.push_back(now() - start);
        }
        const double t = best(times);
        std::printf("convert %.0f -> %.0f Hz (%d frames): %.1f ms, %.1f ns per source frame\n", c.from, c.to,
                    sourceFrames, t * 1000.0, t * 1e9 / sourceFrames);
    }
    const struct
    {
        const char* name;
        void (*edit)(SampleData*, WaveSelectedStatus*);
    } edits[] = {{"delete", SampleOperator::deleteSelected}, {"truncate", SampleOperator::truncate},
                 {"silence", SampleOperator::silence},       {"normalize", SampleOperator::normalize},
                 {"fade in", SampleOperator::fadeIn},        {"fade out", SampleOperator::fadeOut}};
    for (const auto& e : edits)
    {
        std::vector<double> times;
        for (int round = 0; round < rounds; ++round)
        {
            auto sample = fullSample(frames, 48000);
            // Half the sample, from a quarter in: the edits move or scale that much.
            WaveSelectedStatus selection(frames / 4, frames / 4 + frames / 2 - 1, true);
            const int id = sample.getId();
            const double start = now();
            e.edit(&sample, &selection);
            times.push_back(now() - start);
            failed |= sample.getId() == id;
        }
        const double t = best(times);
        std::printf("edit %s: %.1f ms, %.1f ns per frame\n", e.name, t * 1000.0, t * 1e9 / frames);
    }
    work.deleteRecursively();
    if (failed)
        std::fprintf(stderr, "an import, conversion or edit failed\n");
    return failed ? 1 : 0;
}
