/*
 * Runs the editor and a virtual X server as child processes, watches the editor's windows through
 * Xlib and ends the children again. An XServer supplies the display name for startEditor(), whose
 * process id then goes to waitForWindow() or findWindow() and at last to end(). Both programs
 * start through spawn(), with an environment made by environmentWith(). The process ids must be
 * those of direct children, since their state is read with waitpid(), which also reaps them. The
 * window searches replace Xlib's process-wide error handler while they run, so they must not
 * overlap with other code that sets it.
 */
#include "bench/app/EditorProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "common/DataCenter/BankData.h"
#include "library/tbx/SafeFileWriter.h"

extern char** environ;

namespace EditorProcess
{
namespace
{
using Clock = std::chrono::steady_clock;

/** How long a killed process is given to be reaped. */
constexpr int kReapSeconds = 5;

/** Reaps the process once it has ended, waiting up to the time; whether it had. */
bool reapWithin(pid_t pid, int seconds)
{
    const auto until = Clock::now() + std::chrono::seconds(seconds);
    for (;;)
    {
        const pid_t result = waitpid(pid, nullptr, WNOHANG);
        // An error other than an interruption means there is no such child left, for example
        // because isAlive() has reaped it already; that counts as ended.
        if (result == pid || (result < 0 && errno != EINTR))
            return true;
        // Checked after the look at the process, so even a time of 0 gives one attempt.
        if (Clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

/** Windows may go between the listing and the look at them: their errors
    are ignored, not fatal. */
int ignoreXError(Display*, XErrorEvent*)
{
    // Xlib's default handler would end the whole program.
    return 0;
}

/** A viewable top-level window of the process that shows the text in its
    title, or 0. */
Window windowShowing(Display* display, pid_t pid, const std::string& text)
{
    // With True the atom is looked up, not created: None means that no client has used it yet, so
    // no window can carry a process id.
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return 0;
    // Only direct children of the root are searched, which are the clients' own windows as long as
    // no window manager reparents them.
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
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
        // Xlib returns 32-bit properties as an array of C longs, even where a long has 64 bits,
        // hence the cast.
        const bool ours = items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
        XFree(data);
        // The title is UTF-8, which XFetchName does not return.
        unsigned char* name = nullptr;
        // The length is in 32-bit units, so up to 4096 bytes of title are read. An empty text
        // matches every title that is set.
        if (ours &&
            XGetWindowProperty(display, children[i], XA_WM_NAME, 0, 1024, False, AnyPropertyType, &type,
                               &format, &items, &after, &name) == Success &&
            name != nullptr)
        {
            if (std::string(reinterpret_cast<const char*>(name), items).find(text) != std::string::npos)
                found = children[i];
            XFree(name);
        }
    }
    if (children != nullptr)
        XFree(children);
    return found;
}
} // namespace

// An entry "NAME=value" sets a variable and a bare "NAME" removes it. Inherited entries of either
// name are dropped first, so a changed variable does not appear twice beside its old value.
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

// Returns the child's id, or -1 if the fork failed. A program that cannot be executed shows only
// later, as a child that ends with 127. argv[0] must be a path, as execve() does not search PATH.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const std::string& log, int extraFd)
{
    // Built before the fork: in a child of a threaded program, allocating could hang on a lock
    // that another thread held.
    std::vector<char*> args, envs;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : environment)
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
    // The child finds the descriptor as number 3, whatever its number here; XServer names that
    // number to Xvfb.
    if (extraFd >= 0)
        dup2(extraFd, 3);
    execve(args[0], args.data(), envs.data());
    // Leaves without running exit handlers or flushing the stdio buffers copied from the parent.
    _exit(127);
}

// Asking also reaps a process that has ended, so its exit status is gone afterwards.
bool isAlive(pid_t pid)
{
    return waitpid(pid, nullptr, WNOHANG) == 0;
}

void end(pid_t pid, int seconds)
{
    // kill() takes 0 and negative ids as process groups or all processes, so a failed start must
    // stop here.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    // A stopped process acts on the SIGTERM only once it is continued.
    kill(pid, SIGCONT);
    if (reapWithin(pid, seconds))
        return;
    kill(pid, SIGKILL);
    if (!reapWithin(pid, kReapSeconds))
        std::fprintf(stderr, "process %d did not end within %d s of SIGKILL; left behind\n",
                     static_cast<int>(pid), kReapSeconds);
}

XServer::XServer(const std::string& log)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    pid = spawn({"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                environmentWith({}), log, fds[1]);
    // With the parent's write end closed, read() reports the end of the pipe if Xvfb dies, instead
    // of leaving the loop to wait for its timeout.
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // The number may come in pieces, so reading goes on to the newline; the 30 s apply to each
    // wait. "99" and a newline give the display ":99", and without the newline display is left
    // unset.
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

XServer::~XServer()
{
    end(pid);
}

pid_t startEditor(const std::string& display, const juce::File& root, const juce::File& bank,
                  const std::vector<std::string>& extraEnvironment)
{
    // A random folder per start keeps the settings and temporary files of editors under the same
    // root apart.
    const auto user =
        root.getChildFile("user-" + juce::String(juce::Random::getSystemRandom().nextInt(1 << 30)));
    for (const auto* folder : {"home/.config", "tmp", "run"})
        user.getChildFile(folder).createDirectory();
    // The runtime directory must be accessible to its owner alone.
    chmod(user.getChildFile("run").getFullPathName().toRawUTF8(), 0700);
    const auto path = [&user](const char* folder)
    { return user.getChildFile(folder).getFullPathName().toStdString(); };
    // The last three are bare names, so inherited values are removed; an extra entry such as
    // "VXGBX_NO_AUDIO=1" still sets one.
    std::vector<std::string> changes{
        "DISPLAY=" + display,    "HOME=" + path("home"),           "XDG_CONFIG_HOME=" + path("home/.config"),
        "TMPDIR=" + path("tmp"), "XDG_RUNTIME_DIR=" + path("run"), "VXGBX_INSTRUMENT=simulated",
        "VXGBX_NO_AUDIO",        "VXGBX_LIFECYCLE_JOURNAL",        "VXGBX_DEBUG_WINDOW"};
    changes.insert(changes.end(), extraEnvironment.begin(), extraEnvironment.end());
    return spawn({VXGBX_EDITOR_PATH, bank.getFullPathName().toStdString()}, environmentWith(changes),
                 root.getChildFile("editor.log").getFullPathName().toStdString());
}

bool waitForWindow(const std::string& display, pid_t pid, const std::string& text, int timeoutSeconds)
{
    const auto previousHandler = XSetErrorHandler(&ignoreXError);
    Display* x = XOpenDisplay(display.c_str());
    bool shown = false;
    const auto until = Clock::now() + std::chrono::seconds(timeoutSeconds);
    // The wait ends early when the editor has died, which isAlive() then also reaps.
    while (x != nullptr && !shown && Clock::now() < until && isAlive(pid))
    {
        shown = windowShowing(x, pid, text) != 0;
        if (!shown)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (x != nullptr)
        XCloseDisplay(x);
    // Restored after the display is closed, because closing can still deliver late errors.
    XSetErrorHandler(previousHandler);
    return shown;
}

// A single look without waiting; 0 if the display does not open or no window matches.
unsigned long findWindow(const std::string& display, pid_t pid, const std::string& text)
{
    const auto previousHandler = XSetErrorHandler(&ignoreXError);
    Window found = 0;
    if (Display* x = XOpenDisplay(display.c_str()))
    {
        found = windowShowing(x, pid, text);
        XCloseDisplay(x);
    }
    XSetErrorHandler(previousHandler);
    return found;
}

// A file that cannot be opened reads as empty text.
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

// The number after the first occurrence of the name, with blanks skipped: "VmRSS:" in "VmRSS:
// 1234 kB" gives 1234. A missing name gives -1.
long long statusField(const std::string& status, const char* name)
{
    const auto at = status.find(name);
    return at == std::string::npos ? -1 : std::atoll(status.c_str() + at + std::strlen(name));
}

bool writeBank(const juce::File& file, BankData& bank)
{
    return SafeFileWriter::write(file, [&bank](juce::OutputStream& out) { return bank.saveToStream(&out); });
}
} // namespace EditorProcess
