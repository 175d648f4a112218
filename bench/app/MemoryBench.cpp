// Memory benchmark: the editor as its own process, its window shown on an X
// server of its own (Xvfb), with no audio device and the simulated
// instrument, started with a bank file from the command line: once a bank
// whose samples are all empty, once a bank whose first sample (the current
// one at start, on the sample page with the waveform editor shown) is a
// full-length stereo sample, 3,833,856 frames that fill the whole sample
// memory. Once the window shows the bank's name and the start-up has
// settled, it reads the process's resident memory (VmRSS of
// /proc/<pid>/status). Each bank is measured in alternate runs; the median
// of each is judged:
//   with the sample <= empty + the sample's frames as floats + 15 MB.
//
//   bench_memory [--runs N] [--quick]
//
// --quick measures one run of each and judges nothing.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/app/EditorProcess.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/SampleData.h"

namespace
{
constexpr int kFullLengthStereoFrames = 3833856;
constexpr double kMegabyte = 1000000.0;
constexpr double kAllowanceMegabytes = 15.0;
constexpr int kSettleSeconds = 3;
constexpr int kStartTimeoutSeconds = 120;

/** The resident memory of the process in bytes; -1 when unknown. */
double residentBytes(pid_t pid)
{
    const auto kilobytes = EditorProcess::statusField(
        EditorProcess::readFile("/proc/" + std::to_string(pid) + "/status"), "VmRSS:");
    return kilobytes < 0 ? -1.0 : static_cast<double>(kilobytes) * 1024.0;
}

/** Starts the editor with the bank, waits for its window and the settling,
    and reads its resident memory; -1 on failure. */
double measureEditor(const std::string& display, const juce::File& root, const juce::File& bank)
{
    const pid_t editor = EditorProcess::startEditor(display, root, bank, {"VXGBX_NO_AUDIO=1"});
    if (editor < 0)
        return -1.0;
    const auto name = bank.getFileNameWithoutExtension().toStdString();
    const bool shown = EditorProcess::waitForWindow(display, editor, name, kStartTimeoutSeconds);
    double bytes = -1.0;
    if (shown)
    {
        std::this_thread::sleep_for(std::chrono::seconds(kSettleSeconds));
        bytes = residentBytes(editor);
    }
    else
    {
        std::fprintf(stderr, "the editor's window with %s never showed (see %s)\n", name.c_str(),
                     root.getChildFile("editor.log").getFullPathName().toRawUTF8());
    }
    EditorProcess::end(editor);
    return bytes;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1.0 : values[values.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    int runs = 3;
    bool quick = false;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
    }
    if (quick)
        runs = 1;

    const auto root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                          .getNonexistentChildFile("memory-bench-" + juce::String(getpid()), "", false);
    if (!root.createDirectory())
    {
        std::fprintf(stderr, "cannot create %s\n", root.getFullPathName().toRawUTF8());
        return 1;
    }
    const auto emptyBank = root.getChildFile("memory-empty.vxgbx_bank");
    const auto sampleBank = root.getChildFile("memory-sample.vxgbx_bank");
    double framesAsFloats = 0.0;
    {
        BankData bank;
        bank.setBankName("EMPTY");
        bool written = EditorProcess::writeBank(emptyBank, bank);
        bank.setBankName("ONESMPL");
        auto& sample = *bank.getSampleData(0);
        sample.setSize(2, kFullLengthStereoFrames, 48000.0);
        juce::Random random(20261213);
        for (int channel = 0; channel < 2; ++channel)
        {
            float* out = sample.getWritePointer(channel);
            for (int frame = 0; frame < kFullLengthStereoFrames; ++frame)
                out[frame] = static_cast<float>(random.nextInt(65536) - 32768) / 32768.0f;
        }
        sample.modified();
        sample.setParameter(SampleData::kEndPoint, sample.getNumPublicSamples() - 1);
        framesAsFloats =
            static_cast<double>(sample.getNumSamples()) * sample.getNumChannels() * sizeof(float);
        written = written && EditorProcess::writeBank(sampleBank, bank);
        if (!written)
        {
            std::fprintf(stderr, "cannot write the bank files\n");
            return 1;
        }
    }

    std::vector<double> empty, withSample;
    {
        EditorProcess::XServer server(root.getChildFile("xvfb.log").getFullPathName().toStdString());
        if (server.display.empty())
        {
            std::fprintf(stderr, "Xvfb did not start\n");
            return 1;
        }
        for (int run = 0; run < runs; ++run)
        {
            empty.push_back(measureEditor(server.display, root, emptyBank));
            withSample.push_back(measureEditor(server.display, root, sampleBank));
        }
    }
    if (std::any_of(empty.begin(), empty.end(), [](double v) { return v < 0.0; }) ||
        std::any_of(withSample.begin(), withSample.end(), [](double v) { return v < 0.0; }))
        return 1;

    const double emptyMedian = median(empty);
    const double sampleMedian = median(withSample);
    const double limit = emptyMedian + framesAsFloats + kAllowanceMegabytes * kMegabyte;
    std::printf("editor, window shown, no audio device; median of %d run%s each:\n", runs,
                runs == 1 ? "" : "s");
    std::printf("resident memory, one full-length stereo sample current: %.1f MB <= empty bank %.1f MB + "
                "frames as floats %.1f MB + %.0f MB = %.1f MB (%.2f copies of the frames above the empty "
                "bank) %s\n",
                sampleMedian / kMegabyte, emptyMedian / kMegabyte, framesAsFloats / kMegabyte,
                kAllowanceMegabytes, limit / kMegabyte, (sampleMedian - emptyMedian) / framesAsFloats,
                quick ? "(not judged in a quick run)" : (sampleMedian <= limit ? "met" : "missed"));
    root.deleteRecursively();
    return 0;
}
