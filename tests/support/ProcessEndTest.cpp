// The processes tests start end within a bound: one that ignores SIGTERM is
// killed, a stopped one still takes SIGTERM, and how each ended is told
// apart (an end by a signal is no exit code 0).

#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/ProcessEnd.h"
#include "tests/support/StartedProcess.h"
#include "tests/support/WaitFor.h"

namespace
{
using vxtest::StartedProcess;

/** Forks a child that runs the shell command. */
pid_t forkShell(const char* command)
{
    // When exec fails, the child leaves by _exit(), so that it neither runs the exit handlers nor
    // flushes the stdio buffers it copied from the test program.
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::execl("/bin/sh", "sh", "-c", command, nullptr);
        ::_exit(127);
    }
    return pid;
}
} // namespace

TEST(ProcessEnd, AChildIsEndedAndReapedHoweverItTakesSigterm)
{
    // Thanks to exec, sleep takes over the shell's pid, so the signals reach sleep itself and no
    // grandchild is left behind. A signal ignored by the trap stays ignored across exec.
    const struct
    {
        const char* what;
        const char* command;
        // Long where SIGTERM should do, so that a slow machine does not bring on SIGKILL; short
        // where SIGTERM is ignored, as the whole grace is then waited out.
        int graceMs;
        int signal; ///< the signal that ends it
    } cases[] = {
        {"ends on SIGTERM", "exec sleep 600", vxtest::kGenerousTimeoutMs, SIGTERM},
        {"ignores SIGTERM", "trap '' TERM; exec sleep 600", 100, SIGKILL},
        {"has stopped itself", "kill -STOP $$; exec sleep 600", vxtest::kGenerousTimeoutMs, SIGTERM},
        {"ignores SIGTERM and has stopped itself", "trap '' TERM; kill -STOP $$; exec sleep 600", 100,
         SIGKILL},
        {"a grace of 0", "exec sleep 600", 0, SIGKILL},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const pid_t pid = forkShell(c.command);
        ASSERT_GT(pid, 0);
        // The shell has set its trap (or stopped) once it runs sleep.
        if (std::string(c.command).find("STOP") != std::string::npos)
        {
            // WUNTRACED lets waitpid() return for a stopped child too. That does not reap it, so
            // its end is still there for stopChild() to collect.
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
            ASSERT_TRUE(WIFSTOPPED(status));
        }
        else
        {
            // A SIGTERM that came before the trap was set would end the shell, and the case would
            // see SIGTERM where it expects SIGKILL. The name in /proc changes to sleep only at the
            // exec, after the trap.
            ASSERT_TRUE(vxtest::waitFor(
                [&]
                {
                    char name[32] = {};
                    const auto path = "/proc/" + std::to_string(pid) + "/comm";
                    FILE* comm = std::fopen(path.c_str(), "r");
                    const bool sleeping = comm != nullptr && std::fgets(name, sizeof name, comm) != nullptr &&
                                          std::string(name) == "sleep\n";
                    if (comm != nullptr)
                        std::fclose(comm);
                    return sleeping;
                }));
        }
        const auto status = vxtest::stopChild(pid, c.graceMs);
        ASSERT_TRUE(status.has_value()) << "not reaped";
        // WTERMSIG() means something only for an end by a signal, so the test stops here for any
        // other end.
        ASSERT_TRUE(WIFSIGNALED(*status));
        EXPECT_EQ(WTERMSIG(*status), c.signal);
        EXPECT_EQ(vxtest::exitCodeOf(*status), 128 + c.signal);
        // A child that has ended but is not reaped would still answer signal 0 with success; -1
        // shows that its pid was released.
        EXPECT_EQ(::kill(pid, 0), -1) << "still there";
    }
}

TEST(ProcessEnd, AWaitForAChildThatRunsEndsAfterItsTime)
{
    const pid_t pid = forkShell("exec sleep 600");
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(vxtest::waitForChild(pid, 50).has_value());
    // The wait above reaped nothing, so the child is ended here, at once, and does not outlive the
    // test.
    EXPECT_TRUE(vxtest::stopChild(pid, 0).has_value());
}

TEST(StartedProcess, TellsHowTheProgramEndedAndKeepsWhatItPrinted)
{
    const struct
    {
        const char* what;
        juce::StringArray command;
        StartedProcess::Kept kept;
        int exitCode;
        juce::String printed;
    } cases[] = {
        {"exit 0",
         {"sh", "-c", "echo out; echo err >&2"},
         StartedProcess::Kept::outputAndErrors,
         0,
         "out\nerr\n"},
        {"exit 3, output only",
         {"sh", "-c", "echo out; echo err >&2; exit 3"},
         StartedProcess::Kept::outputOnly,
         3,
         "out\n"},
        {"ended by a signal",
         {"sh", "-c", "kill -USR1 $$"},
         StartedProcess::Kept::outputAndErrors,
         128 + SIGUSR1,
         ""},
        {"no such program",
         {"/nonexistent/program"},
         StartedProcess::Kept::outputAndErrors,
         StartedProcess::kNotEnded,
         ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        juce::String printed;
        // Both streams share one open file, so "out" and "err" come in the order the shell wrote
        // them. A program that cannot be started gives kNotEnded and leaves the text empty.
        EXPECT_EQ(StartedProcess::run(c.command, vxtest::kGenerousTimeoutMs, &printed, c.kept), c.exitCode);
        EXPECT_EQ(printed, c.printed);
    }
}

TEST(StartedProcess, OneThatOutlivesItsTimeIsEnded)
{
    // After 50 ms run() calls stop() with the default grace, and sleep ends on the first signal,
    // SIGTERM.
    EXPECT_EQ(StartedProcess::run({"sh", "-c", "exec sleep 600"}, 50), 128 + SIGTERM);

    StartedProcess stubborn;
    ASSERT_TRUE(stubborn.start({"sh", "-c", "trap '' TERM; echo ready; exec sleep 600"}));
    // The shell prints "ready" after setting its trap, so from here on SIGTERM is ignored.
    ASSERT_TRUE(vxtest::waitFor([&] { return stubborn.getOutput() == "ready\n"; }));
    EXPECT_TRUE(stubborn.isRunning());
    EXPECT_EQ(stubborn.getExitCode(), StartedProcess::kNotEnded);
    // SIGTERM goes unheeded for 100 ms, then SIGKILL ends it: the exit code below is 128 + 9 =
    // 137.
    EXPECT_TRUE(stubborn.stop(100));
    EXPECT_FALSE(stubborn.isRunning());
    EXPECT_EQ(stubborn.getExitCode(), 128 + SIGKILL);
    EXPECT_EQ(::kill(stubborn.getPid(), 0), -1) << "still there";
}
