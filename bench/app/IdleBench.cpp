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
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "common/DataCenter/BankData.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SampleSet.h"
#include "common/DataCenter/SequenceData.h"
#include "common/DataCenter/SequenceSet.h"
#include "library/tbx/SafeFileWriter.h"

extern char** environ;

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

/** The environment with the given NAME=value entries set (and the named
    ones without "=" removed). */
std::vector<std::string> environmentWith(const std::vector<std::string>& changes)
{
    std::vector<std::string> result;
    const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry(*e);
        const bool changed = std::any_of(changes.begin(), changes.end(),
                                         [&](const std::string& c) { return nameOf(c) == nameOf(entry); });
        if (!changed)
            result.push_back(entry);
    }
    for (const auto& c : changes)
        if (c.find('=') != std::string::npos)
            result.push_back(c);
    return result;
}

/** Starts a program with its output in the log file; extraFd, when given,
    becomes the child's descriptor 3. Returns its pid, or -1. */
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& log,
            int extraFd = -1)
{
    std::vector<char*> args, envs;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env)
        envs.push_back(const_cast<char*>(e.c_str()));
    envs.push_back(nullptr);
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out >= 0)
    {
        dup2(out, 1);
        dup2(out, 2);
    }
    const int in = open("/dev/null", O_RDONLY);
    if (in >= 0)
        dup2(in, 0);
    if (extraFd >= 0)
        dup2(extraFd, 3);
    execve(args[0], args.data(), envs.data());
    _exit(127);
}

bool isAlive(pid_t pid)
{
    return waitpid(pid, nullptr, WNOHANG) == 0;
}

/** Asks the process to end, and kills it when it has not within the time. */
void end(pid_t pid, int seconds = 30)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    const auto until = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < until)
    {
        if (waitpid(pid, nullptr, WNOHANG) != 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

/** An X server of its own; its display number is read from -displayfd. */
struct XServer
{
    explicit XServer(const std::string& log)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid = spawn({"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                    environmentWith({}), log, fds[1]);
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (number.find('\n') == std::string::npos && poll(&p, 1, 30000) > 0)
        {
            char buffer[32];
            const auto n = read(fds[0], buffer, sizeof(buffer));
            if (n <= 0)
                break;
            number.append(buffer, static_cast<size_t>(n));
        }
        close(fds[0]);
        if (number.find('\n') != std::string::npos)
            display = ":" + number.substr(0, number.find('\n'));
    }
    ~XServer() { end(pid); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    pid_t pid = -1;
    std::string display;
};

/** Whether a viewable top-level window of the process shows the text in its title. */
bool windowShows(Display* display, pid_t pid, const std::string& text)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return false;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return false;
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
            attributes.map_state != IsViewable)
            continue;
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                               &items, &after, &data) == Success &&
            data != nullptr)
        {
            const bool ours =
                items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
            XFree(data);
            // The title is UTF-8, which XFetchName does not return.
            unsigned char* name = nullptr;
            if (ours &&
                XGetWindowProperty(display, children[i], XA_WM_NAME, 0, 1024, False, AnyPropertyType, &type,
                                   &format, &items, &after, &name) == Success &&
                name != nullptr)
            {
                found =
                    std::string(reinterpret_cast<const char*>(name), items).find(text) != std::string::npos;
                XFree(name);
            }
        }
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

/** CPU time and context switches of a process, per thread for the switches. */
struct Sample
{
    double cpuSeconds = 0.0;
    std::map<std::string, long long> switchesByThread; // "tid name"
};

std::string readFile(const std::string& path)
{
    std::string text;
    if (auto* f = std::fopen(path.c_str(), "r"))
    {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
            text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

long long fieldValue(const std::string& status, const char* name)
{
    const auto at = status.find(name);
    return at == std::string::npos ? 0 : std::atoll(status.c_str() + at + std::strlen(name));
}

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
        const auto status = readFile(task.getFullPathName().toStdString() + "/status");
        if (status.empty())
            continue;
        auto comm = readFile(task.getFullPathName().toStdString() + "/comm");
        comm.erase(std::remove(comm.begin(), comm.end(), '\n'), comm.end());
        s.switchesByThread[task.getFileName().toStdString() + " " + comm] =
            fieldValue(status, "\nvoluntary_ctxt_switches:") +
            fieldValue(status, "nonvoluntary_ctxt_switches:");
    }
    return s;
}

/** Runs a command and returns what it printed, or nothing when it failed. */
std::string output(const std::string& command)
{
    std::string text;
    if (auto* pipe = popen(command.c_str(), "r"))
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
    const auto user =
        root.getChildFile("user-" + juce::String(juce::Random::getSystemRandom().nextInt(1 << 30)));
    for (const auto* folder : {"home/.config", "tmp", "run"})
        user.getChildFile(folder).createDirectory();
    chmod(user.getChildFile("run").getFullPathName().toRawUTF8(), 0700);
    std::vector<std::string> changes{
        "DISPLAY=" + display,
        "HOME=" + user.getChildFile("home").getFullPathName().toStdString(),
        "XDG_CONFIG_HOME=" + user.getChildFile("home/.config").getFullPathName().toStdString(),
        "TMPDIR=" + user.getChildFile("tmp").getFullPathName().toStdString(),
        "XDG_RUNTIME_DIR=" + user.getChildFile("run").getFullPathName().toStdString(),
        "VXGBX_INSTRUMENT=simulated",
        "VXGBX_NO_AUDIO",
        "VXGBX_LIFECYCLE_JOURNAL",
        "VXGBX_DEBUG_WINDOW"};
    changes.insert(changes.end(), extraEnvironment.begin(), extraEnvironment.end());
    const pid_t editor =
        spawn({VXGBX_EDITOR_PATH, bank.getFullPathName().toStdString()}, environmentWith(changes),
              root.getChildFile("editor.log").getFullPathName().toStdString());
    if (editor < 0)
        return figures;

    Display* x = XOpenDisplay(display.c_str());
    bool shown = false;
    const auto until = Clock::now() + std::chrono::seconds(kStartTimeoutSeconds);
    while (x != nullptr && !shown && Clock::now() < until && isAlive(editor))
    {
        shown = windowShows(x, editor, kBankName);
        if (!shown)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (x != nullptr)
        XCloseDisplay(x);
    if (!shown)
    {
        std::fprintf(stderr, "the editor's window with the bank never showed (see %s)\n",
                     root.getChildFile("editor.log").getFullPathName().toRawUTF8());
        end(editor);
        return figures;
    }

    std::this_thread::sleep_for(std::chrono::seconds(kSettleSeconds));
    const auto before = sampleOf(editor);
    const auto started = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const auto after = sampleOf(editor);
    const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
    figures.ok = isAlive(editor);
    figures.openedJack = !jackServer.empty() && jackHasAClient(jackServer);
    end(editor);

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
        if (!SafeFileWriter::write(bankFile,
                                   [&bank](juce::OutputStream& out) { return bank.saveToStream(&out); }))
        {
            std::fprintf(stderr, "cannot write the bank file\n");
            return 1;
        }
    }

    int result = 0;
    {
        XServer server(root.getChildFile("xvfb.log").getFullPathName().toStdString());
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
            const pid_t jackd = spawn(
                {"/usr/bin/jackd", "--no-realtime", "-n", name, "-d", "dummy", "-r", "48000", "-p", "1024"},
                environmentWith({}), root.getChildFile("jackd.log").getFullPathName().toStdString());
            bool ready = false;
            const auto until = Clock::now() + std::chrono::seconds(60);
            while (!ready && Clock::now() < until && isAlive(jackd))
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
            end(jackd);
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
