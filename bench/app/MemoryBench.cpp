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
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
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
#include "library/tbx/SafeFileWriter.h"

namespace
{
constexpr int kFullLengthStereoFrames = 3833856;
constexpr double kMegabyte = 1000000.0;
constexpr double kAllowanceMegabytes = 15.0;
constexpr int kSettleSeconds = 3;
constexpr int kStartTimeoutSeconds = 120;

using Clock = std::chrono::steady_clock;

/** Starts a program with the given environment additions and its output in
    the log file; extraFd, when given, becomes the child's descriptor 3. */
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment,
            const std::string& log, int extraFd = -1)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    for (const auto& entry : extraEnvironment)
        putenv(const_cast<char*>(entry.c_str()));
    unsetenv("VXGBX_LIFECYCLE_JOURNAL");
    unsetenv("VXGBX_DEBUG_WINDOW");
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
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

/** Asks the process to end, and kills it when it has not within 30 s. */
void end(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    const auto until = Clock::now() + std::chrono::seconds(30);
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
                    {}, log, fds[1]);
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

/** Windows may go between the listing and the look at them: their errors
    are ignored, not fatal. */
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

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
                               &items, &after, &data) != Success ||
            data == nullptr)
            continue;
        const bool ours = items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
        XFree(data);
        unsigned char* name = nullptr;
        if (ours &&
            XGetWindowProperty(display, children[i], XA_WM_NAME, 0, 1024, False, AnyPropertyType, &type,
                               &format, &items, &after, &name) == Success &&
            name != nullptr)
        {
            found = std::string(reinterpret_cast<const char*>(name), items).find(text) != std::string::npos;
            XFree(name);
        }
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

/** The resident memory of the process in bytes; -1 when unknown. */
double residentBytes(pid_t pid)
{
    const auto status = juce::File("/proc/" + juce::String(pid) + "/status").loadFileAsString();
    const auto line =
        status.fromFirstOccurrenceOf("VmRSS:", false, false).upToFirstOccurrenceOf("\n", false, false);
    return line.isEmpty() ? -1.0 : static_cast<double>(line.trim().getLargeIntValue()) * 1024.0;
}

/** Starts the editor with the bank, waits for its window and the settling,
    and reads its resident memory; -1 on failure. */
double measureEditor(const std::string& display, const juce::File& root, const juce::File& bank)
{
    const auto user =
        root.getChildFile("user-" + juce::String(juce::Random::getSystemRandom().nextInt(1 << 30)));
    for (const auto* folder : {"home/.config", "tmp", "run"})
        user.getChildFile(folder).createDirectory();
    chmod(user.getChildFile("run").getFullPathName().toRawUTF8(), 0700);
    const auto path = [&user](const char* folder)
    { return user.getChildFile(folder).getFullPathName().toStdString(); };
    const auto log = root.getChildFile("editor.log").getFullPathName().toStdString();
    const pid_t editor =
        spawn({VXGBX_EDITOR_PATH, bank.getFullPathName().toStdString()},
              {"DISPLAY=" + display, "HOME=" + path("home"), "XDG_CONFIG_HOME=" + path("home/.config"),
               "TMPDIR=" + path("tmp"), "XDG_RUNTIME_DIR=" + path("run"), "VXGBX_INSTRUMENT=simulated",
               "VXGBX_NO_AUDIO=1"},
              log);
    if (editor < 0)
        return -1.0;

    XSetErrorHandler(&ignoreXError);
    Display* x = XOpenDisplay(display.c_str());
    bool shown = false;
    const auto name = bank.getFileNameWithoutExtension().toStdString();
    const auto until = Clock::now() + std::chrono::seconds(kStartTimeoutSeconds);
    while (x != nullptr && !shown && Clock::now() < until && waitpid(editor, nullptr, WNOHANG) == 0)
    {
        shown = windowShows(x, editor, name);
        if (!shown)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (x != nullptr)
        XCloseDisplay(x);
    double bytes = -1.0;
    if (shown)
    {
        std::this_thread::sleep_for(std::chrono::seconds(kSettleSeconds));
        bytes = residentBytes(editor);
    }
    else
    {
        std::fprintf(stderr, "the editor's window with %s never showed (see %s)\n", name.c_str(),
                     log.c_str());
    }
    end(editor);
    return bytes;
}

bool writeBank(const juce::File& file, const BankData& bank)
{
    return SafeFileWriter::write(file, [&bank](juce::OutputStream& out)
                                 { return const_cast<BankData&>(bank).saveToStream(&out); });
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
        bool written = writeBank(emptyBank, bank);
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
        written = written && writeBank(sampleBank, bank);
        if (!written)
        {
            std::fprintf(stderr, "cannot write the bank files\n");
            return 1;
        }
    }

    std::vector<double> empty, withSample;
    {
        XServer server(root.getChildFile("xvfb.log").getFullPathName().toStdString());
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
