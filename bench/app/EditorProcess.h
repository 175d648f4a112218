#pragma once

#include <juce_core/juce_core.h>
#include <string>
#include <sys/types.h>
#include <vector>

class BankData;

/** What the benchmarks of the editor as its own process share: programs
    started with an environment and a log of their own and ended again, an X
    server of their own, the editor started with a bank and waited for until
    its window shows, files read from /proc, and the bank files they load. */
namespace EditorProcess
{
/** The environment with the given NAME=value entries set (and the named
    ones without "=" removed). */
std::vector<std::string> environmentWith(const std::vector<std::string>& changes);

/** Starts a program with the environment and its output in the log file;
    extraFd, when given, becomes the child's descriptor 3. Returns its pid,
    or -1. */
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const std::string& log, int extraFd = -1);

/** Whether the started process is still running. */
bool isAlive(pid_t pid);

/** Asks the process to end (SIGTERM, with SIGCONT for a stopped one), kills
    it when it has not within the time, and reaps it. Gives up after a few
    seconds more, saying so, on one that SIGKILL does not end at once (asleep
    in the kernel): nothing waits for a process without bound. */
void end(pid_t pid, int seconds = 5);

/** An X server of its own while this exists; its display number is read
    from -displayfd. The display is empty when the server did not start. */
class XServer
{
public:
    explicit XServer(const std::string& log);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    std::string display;

private:
    pid_t pid = -1;
};

/** Starts the editor with the bank on the display, as a user of its own
    (home, configuration, temporary and runtime folders under root), the
    simulated instrument and the extra environment entries; its output goes
    to root's editor.log. Returns its pid, or -1. */
pid_t startEditor(const std::string& display, const juce::File& root, const juce::File& bank,
                  const std::vector<std::string>& extraEnvironment);

/** Waits until a viewable top-level window of the process shows the text
    in its title; false when the process ended or the time ran out first. */
bool waitForWindow(const std::string& display, pid_t pid, const std::string& text, int timeoutSeconds);

/** The id of a viewable top-level window of the process that shows the
    text in its title; 0 when there is none. */
unsigned long findWindow(const std::string& display, pid_t pid, const std::string& text);

/** The whole contents of a file (of /proc, say); empty when unreadable. */
std::string readFile(const std::string& path);

/** The number after the name in a /proc status text; -1 when absent. */
long long statusField(const std::string& status, const char* name);

/** Writes the bank to the file; false on failure. */
bool writeBank(const juce::File& file, BankData& bank);
} // namespace EditorProcess
