// All-data benchmark: eight full banks (each bank's samples take exactly its
// 0xEA0000 bytes of sample memory, its patterns exactly 0x60000 bytes, noise
// throughout; bank A holds one sample of the whole memory) are saved as one
// all-data file through the safe writer and loaded back as the editor loads
// it (a buffered read into a fresh all data with temporary bank files of its
// own, whose slots then take the place of the old ones), with a full current
// bank held in memory as the editor holds it.
//
// Each direction is compared with a plain read/write copy of the same bytes
// in the same folder in the same run, made as durable as what the direction
// writes: the save's copy is synced to disk as the saved file is, the load's
// copy is not, as the temporary bank files are not. After a round that is
// not counted, each round times the operation and its copy once, the two
// taking turns at going first from round to round, each starting with the
// disk idle. Each goal line is decided on the median of the rounds' ratios
// (five by default, each printed) and says "met" or "missed"; the peak
// resident memory is the highest over every load and save.
//
//   bench_alldata [--banks N] [--rounds R] [--dir FOLDER] [--quick]
//
// FOLDER (default: the temporary directory) holds the all-data file, the copy
// and the temporary bank files. --quick runs two banks once and judges no
// numbers.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include "common/Base/Exception.h"
#include "common/DataCenter/AllData.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/BankSet.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SampleSet.h"
#include "common/DataCenter/SequenceData.h"
#include "common/DataCenter/SequenceSet.h"
#include "common/DataCenter/StoredBankData.h"
#include "library/tbx/ReadThroughInputStream.h"
#include "library/tbx/SafeFileWriter.h"

namespace
{
constexpr int kBufferSize = 32768;

double now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

/** Gives freed memory back, then resets the peak resident size to the
    current one. */
void resetPeakMemory()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

/** The peak resident size since the last reset, in MB. */
double peakMemoryMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0.0;
}

void fillNoise(SampleData& sample, int frames, std::mt19937& random)
{
    sample.setSize(2, frames, 48000.0);
    std::uniform_int_distribution<int> pcm(-32768, 32767);
    for (int channel = 0; channel < 2; ++channel)
    {
        float* out = sample.getWritePointer(channel);
        for (int frame = 0; frame < frames; ++frame)
            out[frame] = static_cast<float>(pcm(random)) / 32768.0f;
    }
    sample.modified();
}

/** A bank whose samples and patterns take exactly their memories. */
void fillFullBank(BankData& bank, int index, std::mt19937& random)
{
    bank.setBankName("FULL" + juce::String(index));
    if (index == 0)
    {
        fillNoise(*bank.getSampleData(0), SampleSet::kStorageSize / 4, random);
    }
    else
    {
        const int frames = 13 * SampleData::kStorageBlockSize / 4;
        for (int i = 0; i < SampleSet::kNumSamples; ++i)
            fillNoise(*bank.getSampleData(i), frames, random);
    }
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < SequenceSet::kNumSequences; ++i)
    {
        auto* pattern = bank.getSequenceData(i);
        pattern->setDataSize(24575);
        auto* p = static_cast<unsigned char*>(pattern->getData());
        for (int b = 0; b < 24575; ++b)
            p[b] = static_cast<unsigned char>(byte(random));
    }
}

/** Copies source to target with plain reads and writes of the same buffer
    size, synced at the end when sync is set, as the safe writer syncs. */
bool plainCopy(const juce::File& source, const juce::File& target, bool sync)
{
    // Unsynced, the copy goes to a new file, as each temporary bank file
    // does; replacing one by truncation would have the file system write it
    // out at once.
    if (!sync)
        ::unlink(target.getFullPathName().toRawUTF8());
    const int in = ::open(source.getFullPathName().toRawUTF8(), O_RDONLY);
    const int out = ::open(target.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char> buffer(kBufferSize);
    bool ok = in >= 0 && out >= 0;
    while (ok)
    {
        const auto n = ::read(in, buffer.data(), buffer.size());
        if (n <= 0)
        {
            ok = n == 0;
            break;
        }
        ok = ::write(out, buffer.data(), static_cast<size_t>(n)) == n;
    }
    ok = ok && (!sync || ::fsync(out) == 0);
    if (in >= 0)
        ::close(in);
    if (out >= 0)
        ::close(out);
    return ok;
}

bool sameContent(const juce::File& a, const juce::File& b)
{
    juce::FileInputStream first(a), second(b);
    if (!first.openedOk() || !second.openedOk() || first.getTotalLength() != second.getTotalLength())
        return false;
    std::vector<char> x(kBufferSize), y(kBufferSize);
    for (;;)
    {
        const int n = first.read(x.data(), kBufferSize);
        if (n != second.read(y.data(), kBufferSize))
            return false;
        if (n <= 0)
            return true;
        if (std::memcmp(x.data(), y.data(), static_cast<size_t>(n)) != 0)
            return false;
    }
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    int banks = 8;
    int rounds = 5;
    bool quick = false;
    juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory);
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--banks") == 0 && i + 1 < argc)
            banks = juce::jlimit(1, 8, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = juce::jmax(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc)
            folder = juce::File(juce::File::getCurrentWorkingDirectory().getChildFile(argv[++i]));
        else if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
    }
    if (quick)
    {
        banks = 2;
        rounds = 1;
    }

    // The temporary bank files go beside the target, on the same disk.
    const auto work = folder.getChildFile("alldata-bench-" + juce::String(getpid()));
    if (!work.createDirectory())
    {
        std::fprintf(stderr, "cannot create %s\n", work.getFullPathName().toRawUTF8());
        return 1;
    }
    setenv("TMPDIR", work.getFullPathName().toRawUTF8(), 1);
    const auto allFile = work.getChildFile("bench.vxgbx_all");
    const auto copyFile = work.getChildFile("copy.bin");
    const auto copySibling = work.getChildFile("copy2.bin");
    int failures = 0;
    {
        std::mt19937 random(20261212);
        BankData current;
        fillFullBank(current, 9, random);

        AllData all;
        for (int i = 0; i < banks; ++i)
        {
            BankData bank;
            fillFullBank(bank, i, random);
            if (!all.getBankSet()->storeBankDataTo(&bank, i))
            {
                std::fprintf(stderr, "storing bank %d failed\n", i);
                return 1;
            }
        }

        const auto saveAll = [&]
        {
            return SafeFileWriter::write(
                allFile, [&all](juce::OutputStream& out) { return all.saveToStream(&out); }, kBufferSize);
        };
        // As the editor loads: the file is read into an all data of its own,
        // whose slots then take the place of the old ones.
        const auto loadAll = [&]
        {
            try
            {
                juce::FileInputStream file(allFile);
                ReadThroughInputStream in(file, kBufferSize);
                AllData loaded;
                if (!file.openedOk() || !loaded.loadFromStream(&in))
                    return false;
                for (int i = 0; i < BankSet::kNumBanks; ++i)
                    if (!all.getBankSet()->getStoredBankData(i)->swap(
                            loaded.getBankSet()->getStoredBankData(i)))
                        return false;
                return true;
            }
            catch (const Exception& e)
            {
                std::fprintf(stderr, "load failed: %s\n", e.getMessageKey().toRawUTF8());
                return false;
            }
        };
        // Every timed step starts with nothing of the steps before it still
        // on its way to the disk, so that none pays for another's writes.
        const auto timed = [](auto&& step, bool& ok)
        {
            ::sync();
            const double start = now();
            ok = step() && ok;
            return now() - start;
        };

        // One pair of timed steps, the editor's and its plain copy, in the
        // given order; the peak resident memory over both is kept.
        double peakMemory = 0.0, baseMemory = 0.0;
        const auto timedPair = [&](auto&& step, auto&& copy, bool stepFirst, bool& ok)
        {
            resetPeakMemory();
            baseMemory = juce::jmax(baseMemory, peakMemoryMb());
            double stepTime = 0.0, copyTime = 0.0;
            if (!stepFirst)
                copyTime = timed(copy, ok);
            stepTime = timed(step, ok);
            if (stepFirst)
                copyTime = timed(copy, ok);
            peakMemory = juce::jmax(peakMemory, peakMemoryMb());
            return std::make_pair(stepTime, copyTime);
        };
        // The copy of the save copies the reference copy of the save before,
        // which has the same bytes: it exists whichever goes first.
        const auto copyForSave = [&] { return plainCopy(copyFile, copySibling, true); };
        const auto copyForLoad = [&] { return plainCopy(allFile, copySibling, false); };

        // A round that is not counted creates every file the rounds replace,
        // so that each counted round starts alike; then the editor and the
        // copy take turns at going first, round by round, and each goal is
        // decided on the median of the rounds' ratios.
        std::vector<double> saveRatio, loadRatio, save, load;
        for (int round = -1; round < rounds; ++round)
        {
            const bool editorFirst = round % 2 == 0;
            bool ok = true;
            if (round < 0)
            {
                ok = saveAll() && plainCopy(allFile, copyFile, false) && loadAll();
                if (!ok)
                    ++failures;
                continue;
            }
            const auto saved = timedPair(saveAll, copyForSave, editorFirst, ok);
            save.push_back(saved.first);
            saveRatio.push_back(saved.first / saved.second);

            // The reference copy of the last save, for the round trip below.
            plainCopy(allFile, copyFile, false);

            const auto loaded = timedPair(loadAll, copyForLoad, editorFirst, ok);
            load.push_back(loaded.first);
            loadRatio.push_back(loaded.first / loaded.second);

            if (!ok)
                ++failures;
        }

        // Saved again after loading, the file must be byte-identical to the
        // copy of the last save before the load.
        SafeFileWriter::write(
            allFile, [&all](juce::OutputStream& out) { return all.saveToStream(&out); }, kBufferSize);
        if (!sameContent(allFile, copyFile))
        {
            std::fprintf(stderr, "save -> load -> save is not byte-identical\n");
            ++failures;
        }

        const double megabytes = static_cast<double>(allFile.getSize()) / 1e6;
        std::printf("all data: %d full banks, %.1f MB file, %d rounds, memory at rest %.1f MB\n", banks,
                    megabytes, rounds, baseMemory);
        const auto list = [](const std::vector<double>& ratios)
        {
            std::string text;
            for (const double r : ratios)
                text += (text.empty() ? "" : " ") + juce::String(r, 2).toStdString();
            return text;
        };
        std::printf("save: median %.3f s, %.2fx a synced copy (rounds: %s)\n", median(save),
                    median(saveRatio), list(saveRatio).c_str());
        std::printf("load: median %.3f s, %.2fx an unsynced copy (rounds: %s)\n", median(load),
                    median(loadRatio), list(loadRatio).c_str());
        const auto goal = [quick](const char* what, double figure, const char* unit, double limit)
        {
            if (quick)
                std::printf("goal %s <= %.2f%s: %.2f%s (not judged in a quick run)\n", what, limit, unit,
                            figure, unit);
            else
                std::printf("goal %s <= %.2f%s: %.2f%s %s\n", what, limit, unit, figure, unit,
                            figure <= limit ? "met" : "missed");
        };
        goal("all-data load, ratio to a plain copy", median(loadRatio), "x", 1.2);
        goal("all-data save, ratio to a plain copy", median(saveRatio), "x", 1.2);
        goal("peak resident memory over the loads and saves", peakMemory, " MB", 40.0);
    }
    work.deleteRecursively();
    return failures == 0 ? 0 : 1;
}
