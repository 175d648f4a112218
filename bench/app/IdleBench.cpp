// Idle benchmark: the editor as its own process with a full bank loaded from
// the command line, its window shown on an X server of its own (Xvfb),
// nothing playing and nothing transferring (the simulated instrument). Once
// the window shows the bank's name and the start-up has settled, it reads
// the process's CPU time (its CPU clock, clock_getcpuclockid) and the context
// switches of all its threads (voluntary and nonvoluntary, from
// /proc/<pid>/task/*/status) at the start and the end of the measured time.
//
// The first run has no audio device (VXGBX_NO_AUDIO=1) and is judged; the
// second, when jackd is installed, opens a JACK server's dummy driver, whose
// callback thread wakes once per buffer, and only reports its figures.
//
//   bench_idle [--seconds S] [--quick]
//
// --quick measures 2 s and judges nothing.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/app/EditorProcess.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SampleSet.h"
#include "common/DataCenter/SequenceData.h"
#include "common/DataCenter/SequenceSet.h"

namespace
{
constexpr double kCpuGoalPercent = 0.5;
constexpr double kWakeUpGoalPerSecond = 60.0;
constexpr int kSettleSeconds = 3;
constexpr int kStartTimeoutSeconds = 120;
const char* const kBankName = "idle-bench";

using Clock = std::chrono::steady_clock;

/** A bank whose 36 samples (stereo noise) and 16 patterns fill its memories. */
void fillFullBank(BankData& bank)
{
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> pcm(-32768, 32767);
    bank.setBankName("IDLE");
    const int frames = 13 * SampleData::kStorageBlockSize / 4;
    for (int i = 0; i < SampleSet::kNumSamples; ++i)
    {
        auto& sample = *bank.getSampleData(i);
        sample.setSize(2, frames, 48000.0);
        for (int channel = 0; channel < 2; ++channel)
        {
            float* out = sample.getWritePointer(channel);
            for (int frame = 0; frame < frames; ++frame)
                out[frame] = static_cast<float>(pcm(random)) / 32768.0f;
        }
        sample.modified();
        sample.setSampleName("N" + juce::String(i));
        sample.setParameter(SampleData::kEndPoint, frames - 1);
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

/** CPU time and context switches of a process, per thread for the switches. */
struct Sample
{
    double cpuSeconds = 0.0;
    std::map<std::string, long long> switchesByThread; // "tid name"
};

Sample sampleOf(pid_t pid)
{
    Sample s;
    const std::string proc = "/proc/" + std::to_string(pid);
    // The process's CPU clock counts the scheduler's exact run time of all
    // its threads; utime and stime in /proc/<pid>/stat are sampled at each
    // clock tick and swing widely at this little use on a busy machine.
    clockid_t clock{};
    timespec cpu{};
    if (clock_getcpuclockid(pid, &clock) == 0 && clock_gettime(clock, &cpu) == 0)
        s.cpuSeconds = static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) / 1e9;
    const juce::File tasks(proc + "/task");
    for (const auto& task : tasks.findChildFiles(juce::File::findDirectories, false))
    {
        const auto status = EditorProcess::readFile(task.getFullPathName().toStdString() + "/status");
        if (status.empty())
            continue;
        auto comm = EditorProcess::readFile(task.getFullPathName().toStdString() + "/comm");
        comm.erase(std::remove(comm.begin(), comm.end(), '\n'), comm.end());
        s.switchesByThread[task.getFileName().toStdString() + " " + comm] =
            EditorProcess::statusField(status, "\nvoluntary_ctxt_switches:") +
            EditorProcess::statusField(status, "nonvoluntary_ctxt_switches:");
    }
    return s;
}

/** Runs a command and returns what it printed, or nothing when it failed;
    one that has not ended after 30 s is ended. */
std::string output(const std::string& command)
{
    std::string text;
    if (auto* pipe = popen(("timeout -k 5 30 " + command).c_str(), "r"))
    {
        char buffer[256];
        while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
            text += buffer;
        if (pclose(pipe) != 0)
            text.clear();
    }
    return text;
}

/** Whether a client other than the server's own has ports on the JACK server. */
bool jackHasAClient(const std::string& server)
{
    const auto ports = juce::StringArray::fromLines(output("jack_lsp -s " + server + " 2>/dev/null"));
    for (const auto& port : ports)
        if (port.isNotEmpty() && !port.startsWith("system:"))
            return true;
    return false;
}

struct Figures
{
    bool ok = false;
    bool openedJack = false;
    double cpuPercent = 0.0;
    double wakeUpsPerSecond = 0.0;
    std::string busiestThreads;
};

/** Starts the editor with the bank, waits for its window and the settling,
    then measures over the seconds; with a JACK server named, it notes
    whether the editor had ports there. */
Figures measureEditor(const std::string& display, const juce::File& root, const juce::File& bank,
                      const std::vector<std::string>& extraEnvironment, int seconds,
                      const std::string& jackServer = {})
{
    Figures figures;
    const pid_t editor = EditorProcess::startEditor(display, root, bank, extraEnvironment);
    if (editor < 0)
        return figures;
    if (!EditorProcess::waitForWindow(display, editor, kBankName, kStartTimeoutSeconds))
    {
        std::fprintf(stderr, "the editor's window with the bank never showed (see %s)\n",
                     root.getChildFile("editor.log").getFullPathName().toRawUTF8());
        EditorProcess::end(editor);
        return figures;
    }

    std::this_thread::sleep_for(std::chrono::seconds(kSettleSeconds));
    const auto before = sampleOf(editor);
    const auto started = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const auto after = sampleOf(editor);
    const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
    figures.ok = EditorProcess::isAlive(editor);
    figures.openedJack = !jackServer.empty() && jackHasAClient(jackServer);
    EditorProcess::end(editor);

    figures.cpuPercent = 100.0 * (after.cpuSeconds - before.cpuSeconds) / elapsed;
    long long switches = 0;
    std::vector<std::pair<long long, std::string>> perThread;
    for (const auto& [thread, count] : after.switchesByThread)
    {
        const auto was = before.switchesByThread.find(thread);
        const long long delta = count - (was != before.switchesByThread.end() ? was->second : 0);
        switches += delta;
        perThread.emplace_back(delta, thread.substr(thread.find(' ') + 1));
    }
    figures.wakeUpsPerSecond = static_cast<double>(switches) / elapsed;
    std::sort(perThread.rbegin(), perThread.rend());
    for (size_t i = 0; i < perThread.size() && i < 4 && perThread[i].first > 0; ++i)
    {
        char part[96];
        std::snprintf(part, sizeof(part), "%s%s %.1f/s", i == 0 ? "" : ", ", perThread[i].second.c_str(),
                      static_cast<double>(perThread[i].first) / elapsed);
        figures.busiestThreads += part;
    }
    return figures;
}

void printLine(const char* what, const char* figure, double value, const char* unit, double limit, bool judge)
{
    if (judge)
        std::printf("idle, %s: %s %.2f%s (goal <= %g%s) %s\n", what, figure, value, unit, limit, unit,
                    value <= limit ? "met" : "missed");
    else
        std::printf("idle, %s: %s %.2f%s (goal <= %g%s, not judged in a quick run)\n", what, figure, value,
                    unit, limit, unit);
}
} // namespace

int main(int argc, char** argv)
{
    int seconds = 10;
    bool quick = false;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
    }
    if (quick)
        seconds = 2;

    const auto root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                          .getNonexistentChildFile("idle-bench-" + juce::String(getpid()), "", false);
    if (!root.createDirectory())
    {
        std::fprintf(stderr, "cannot create %s\n", root.getFullPathName().toRawUTF8());
        return 1;
    }
    const auto bankFile = root.getChildFile(juce::String(kBankName) + ".vxgbx_bank");
    {
        BankData bank;
        fillFullBank(bank);
        if (!EditorProcess::writeBank(bankFile, bank))
        {
            std::fprintf(stderr, "cannot write the bank file\n");
            return 1;
        }
    }

    int result = 0;
    {
        EditorProcess::XServer server(root.getChildFile("xvfb.log").getFullPathName().toStdString());
        if (server.display.empty())
        {
            std::fprintf(stderr, "Xvfb did not start\n");
            return 1;
        }

        const auto quiet = measureEditor(server.display, root, bankFile, {"VXGBX_NO_AUDIO=1"}, seconds);
        if (quiet.ok)
        {
            std::printf("idle editor, full bank, window shown, over %d s:\n", seconds);
            printLine("no audio", "cpu", quiet.cpuPercent, " % of a core", kCpuGoalPercent, !quick);
            printLine("no audio", "wake-ups", quiet.wakeUpsPerSecond, "/s", kWakeUpGoalPerSecond, !quick);
            std::printf("  busiest threads: %s\n", quiet.busiestThreads.c_str());
        }
        else
        {
            result = 1;
        }

        if (juce::File("/usr/bin/jackd").existsAsFile())
        {
            // A server of the benchmark's own name, ended by a request so
            // that it removes its shared memory.
            const std::string name = "vxgbx-idle-" + std::to_string(getpid());
            const pid_t jackd = EditorProcess::spawn(
                {"/usr/bin/jackd", "--no-realtime", "-n", name, "-d", "dummy", "-r", "48000", "-p", "1024"},
                EditorProcess::environmentWith({}),
                root.getChildFile("jackd.log").getFullPathName().toStdString());
            bool ready = false;
            const auto until = Clock::now() + std::chrono::seconds(60);
            while (!ready && Clock::now() < until && EditorProcess::isAlive(jackd))
            {
                ready = output("jack_lsp -s " + name + " 2>/dev/null").find("system:playback") !=
                        std::string::npos;
                if (!ready)
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
            if (ready)
            {
                const auto jack = measureEditor(server.display, root, bankFile,
                                                {"JACK_DEFAULT_SERVER=" + name}, seconds, name);
                if (jack.ok && !jack.openedJack)
                {
                    std::printf("idle, JACK dummy server: the editor opened no JACK device (no figures)\n");
                }
                else if (jack.ok)
                {
                    std::printf("idle, JACK dummy server (48000 Hz, 1024 frames): cpu %.2f %% of a core, "
                                "wake-ups %.2f/s (reported, no goal)\n",
                                jack.cpuPercent, jack.wakeUpsPerSecond);
                    std::printf("  busiest threads: %s\n", jack.busiestThreads.c_str());
                }
                else
                {
                    result = 1;
                }
            }
            else
            {
                std::printf("idle, JACK dummy server: the server did not come up (no figures)\n");
            }
            EditorProcess::end(jackd, 10);
        }
        else
        {
            std::printf("idle, JACK dummy server: jackd is not installed (no figures)\n");
        }
    }
    if (result == 0)
        root.deleteRecursively();
    return result;
}
