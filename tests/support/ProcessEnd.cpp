/*
 * Child processes are ended and reaped here by polling, never by a blocking wait: stopChild()
 * steps up from SIGTERM to SIGKILL and reaps through waitForChild() after each, while exitCodeOf()
 * turns the raw status into one number.
 */
#include "tests/support/ProcessEnd.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <thread>

namespace vxtest
{
std::optional<int> waitForChild(pid_t pid, int timeoutMs)
{
    // waitpid() would take 0 and below for a group of children.
    if (pid <= 0)
        return 255 << 8;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The child is asked before the clock, so a timeout of 0 still polls once and reaps a child
    // that has ended.
    for (;;)
    {
        int status = 0;
        const pid_t result = ::waitpid(pid, &status, WNOHANG);
        if (result == pid)
            return status;
        if (result < 0 && errno != EINTR)
            return 255 << 8;
        if (std::chrono::steady_clock::now() >= end)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::optional<int> stopChild(pid_t pid, int termGraceMs)
{
    // kill() would take 0 and below for whole process groups.
    if (pid <= 0)
        return std::nullopt;
    if (termGraceMs > 0)
    {
        ::kill(pid, SIGTERM);
        ::kill(pid, SIGCONT);
        if (const auto status = waitForChild(pid, termGraceMs))
            return status;
    }
    ::kill(pid, SIGKILL);
    const auto status = waitForChild(pid, kKillGraceMs);
    if (!status)
        std::fprintf(stderr, "process %d did not end within %d ms of SIGKILL; left behind\n",
                     static_cast<int>(pid), kKillGraceMs);
    return status;
}

int exitCodeOf(int waitStatus)
{
    // Exit code 3 gives 3; an end by SIGKILL (9) gives 137.
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus))
        return 128 + WTERMSIG(waitStatus);
    return 255;
}
} // namespace vxtest
