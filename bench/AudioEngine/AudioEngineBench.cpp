// Audio engine benchmark, with both players playing (a looped 24000 Hz
// stereo sample and a 44100 Hz stereo WAV preview):
//  - Callgrind instructions per device frame at 44100/64, 48000/512 and
//    96000/128: the bench runs itself under valgrind twice per setting, with
//    two numbers of callbacks, and divides the difference;
//  - the share of the block period that callbacks take on this machine
//    (their mean; goal under 10 % at 44100/64);
//  - switching the sample player to a sample that fills the whole sample
//    memory, while another thread renders: the message thread's time for
//    it, and the longest time the message thread held the player's lock
//    (goal under 0.1 ms); the longest render meanwhile is shown as well, it
//    also counts the render thread being descheduled.
//
//   bench_audio_engine [--quick]
//   bench_audio_engine --render RATE BLOCK CALLBACKS   (run under valgrind by the bench itself)

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "bench/AudioEngine/OfflineRig.h"
#include "common/AudioEngine/PreviewPlayer.h"
#include "common/AudioEngine/SamplePlayer.h"

namespace
{
double now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

juce::File previewFile()
{
    const auto file = juce::File::getSpecialLocation(juce::File::tempDirectory)
                          .getChildFile("bench_audio_engine_" + juce::String(getpid()) + ".wav");
    if (!file.existsAsFile())
    {
        juce::AudioBuffer<float> audio(2, 44100 * 60);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                audio.setSample(c, i, 0.3f * std::sin(static_cast<float>(i) * 0.0627f));
        std::unique_ptr<juce::AudioFormatWriter> writer(
            juce::WavAudioFormat().createWriterFor(file.createOutputStream().release(), 44100, 2, 16, {}, 0));
        writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
    }
    return file;
}

void startBoth(vxbench::OfflineRig& rig, const juce::File& preview)
{
    rig.engine->getSamplePlayer()->setSampleData(vxbench::sineSample(24000, 1000, 0.5f, 240000, 2));
    rig.engine->getSamplePlayer()->start();
    rig.engine->getPreviewPlayer()->setFile(preview);
    rig.engine->getPreviewPlayer()->start();
}

int renderOnly(double rate, int block, int callbacks)
{
    const auto preview = previewFile();
    vxbench::OfflineRig rig(rate, block);
    startBoth(rig, preview);
    for (int i = 0; i < callbacks; ++i)
        rig.render();
    return 0;
}

/** Total instructions of one run of --render under callgrind; -1 when valgrind fails. */
double callgrindInstructions(const char* self, double rate, int block, int callbacks)
{
    const auto out = juce::File::getSpecialLocation(juce::File::tempDirectory)
                         .getChildFile("bench_audio_engine_" + juce::String(getpid()) + ".callgrind");
    // Bounded: timeout ends the run, then kills it.
    const auto command = juce::String("timeout -k 10 1800 valgrind --tool=callgrind --callgrind-out-file=") +
                         out.getFullPathName() + " " + self + " --render " + juce::String(rate) + " " +
                         juce::String(block) + " " + juce::String(callbacks) + " > /dev/null 2>&1";
    if (std::system(command.toRawUTF8()) != 0)
        return -1;
    juce::StringArray lines;
    lines.addLines(out.loadFileAsString());
    out.deleteFile();
    for (const auto& line : lines)
        if (line.startsWith("summary:") || line.startsWith("totals:"))
            return line.fromFirstOccurrenceOf(":", false, false).trim().getDoubleValue();
    return -1;
}

void report(const char* goal, double figure, const char* unit, bool met)
{
    std::printf("%-58s %12.3f %-6s %s\n", goal, figure, unit, met ? "met" : "missed");
}

void info(const char* what, double figure, const char* unit)
{
    std::printf("%-58s %12.3f %s\n", what, figure, unit);
}
} // namespace

int main(int argc, char** argv)
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    if (argc == 5 && juce::String(argv[1]) == "--render")
        return renderOnly(juce::String(argv[2]).getDoubleValue(), juce::String(argv[3]).getIntValue(),
                          juce::String(argv[4]).getIntValue());
    const bool quick = argc > 1 && juce::String(argv[1]) == "--quick";
    const auto preview = previewFile();
    int status = 0;

    struct Setting
    {
        double rate;
        int block;
    };
    const bool haveValgrind = std::system("valgrind --version > /dev/null 2>&1") == 0;
    for (const Setting s : {Setting{44100, 64}, Setting{48000, 512}, Setting{96000, 128}})
    {
        const juce::String what = "callgrind instructions per device frame, " + juce::String(s.rate, 0) +
                                  "/" + juce::String(s.block);
        if (!haveValgrind || quick)
        {
            std::printf("%-58s %12s (skipped: %s)\n", what.toRawUTF8(), "-",
                        quick ? "--quick" : "no valgrind");
            continue;
        }
        const int few = 200, many = 1200;
        const double a = callgrindInstructions(argv[0], s.rate, s.block, few);
        const double b = callgrindInstructions(argv[0], s.rate, s.block, many);
        if (a < 0 || b < 0)
        {
            std::printf("%-58s %12s (valgrind failed)\n", what.toRawUTF8(), "-");
            continue;
        }
        info(what.toRawUTF8(), (b - a) / (static_cast<double>(many - few) * s.block), "instr");
    }

    {
        vxbench::OfflineRig rig(44100, 64);
        startBoth(rig, preview);
        const int callbacks = quick ? 2000 : 50000;
        std::vector<double> times;
        times.reserve(static_cast<size_t>(callbacks));
        for (int i = 0; i < callbacks; ++i)
        {
            const double t0 = now();
            rig.render();
            times.push_back(now() - t0);
        }
        double total = 0.0;
        for (const double t : times)
            total += t;
        std::sort(times.begin(), times.end());
        const double period = 64.0 / 44100.0;
        const double mean = total / callbacks / period * 100.0;
        const double median = times[times.size() / 2] / period * 100.0;
        const double p99 = times[times.size() * 99 / 100] / period * 100.0;
        report("share of the block period at 44100/64 (mean) < 10 %", mean, "%", mean < 10.0);
        info("share of the block period at 44100/64 (median)", median, "%");
        info("share of the block period at 44100/64 (99th percentile)", p99, "%");
        if (mean >= 10.0)
            status = 1;
    }

    {
        // The whole sample memory (0xEA0000 bytes) as one 16-bit mono sample.
        const int frames = 0xEA0000 / 2 - 1;
        const SampleData full[] = {vxbench::sineSample(48000, 440, 0.5f, frames),
                                   vxbench::sineSample(24000, 220, 0.5f, frames)};
        SamplePlayer player;
        player.prepareToStart(48000, 512);
        player.setSampleData(full[1]);
        player.start();
        std::atomic<bool> stop{false};
        std::atomic<double> longestWait{0.0};
        std::thread audio(
            [&]
            {
                std::vector<float> l(512), r(512);
                float* out[2] = {l.data(), r.data()};
                while (!stop)
                {
                    const double t0 = now();
                    player.process(out, 2, 512);
                    const double took = now() - t0;
                    if (took > longestWait)
                        longestWait = took;
                }
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        longestWait = 0.0;
        SamplePlayer::resetLongestLockHold();
        const int switches = quick ? 4 : 20;
        double total = 0.0;
        for (int i = 0; i < switches; ++i)
        {
            const double t0 = now();
            player.setSampleData(full[i % 2]);
            total += now() - t0;
        }
        stop = true;
        audio.join();
        info("switch to a full-memory sample: message thread time", total / switches * 1000.0, "ms");
        const double hold = SamplePlayer::getLongestLockHold() * 1000.0;
        report("longest hold of the player lock while switching < 0.1 ms", hold, "ms", hold < 0.1);
        info("longest render on another thread meanwhile (any stall)", longestWait * 1000.0, "ms");
        if (hold >= 0.1)
            status = 1;
    }
    preview.deleteFile();
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
    return quick ? 0 : status;
}
