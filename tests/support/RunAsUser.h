#pragma once

#include <chrono>
#include <functional>
#include <grp.h>
#include <juce_core/juce_core.h>
#include <poll.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/support/ProcessEnd.h"
#include "tests/support/TestEnvironment.h"

namespace vxtest
{
/** Runs what in a forked child process as the given user (and group of the
    same number, and the given other groups); what answers an empty text on
    success, else what went wrong. A child that does not end within
    timeoutSeconds is ended and reported. Needs root. */
inline std::string runAs(uid_t user, const std::function<std::string()>& what,
                         const std::vector<gid_t>& groups = {}, int timeoutSeconds = 300)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::close(fds[0]);
        const auto answer =
            ::setgroups(groups.size(), groups.data()) == 0 && ::setgid(user) == 0 && ::setuid(user) == 0
                ? what()
                : std::string("could not become user ") + std::to_string(user);
        const bool sent =
            ::write(fds[1], answer.data(), answer.size()) == static_cast<ssize_t>(answer.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(fds[1]);
    if (pid < 0)
    {
        ::close(fds[0]);
        return "no child process";
    }
    std::string answer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    for (;;)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        pollfd readable{fds[0], POLLIN, 0};
        if (left <= 0 || ::poll(&readable, 1, static_cast<int>(left)) == 0)
        {
            ::close(fds[0]);
            stopChild(pid);
            return "the child process did not end within " + std::to_string(timeoutSeconds) + " s: " + answer;
        }
        char buffer[256];
        const auto n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        answer.append(buffer, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    // The child closed its end: it is ending; a child that lingers anyway is
    // ended like one that timed out.
    auto ended = waitForChild(pid, 60000);
    if (!ended)
        ended = stopChild(pid);
    if (!ended)
        return "the child process did not end: " + answer;
    const int status = *ended;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child process failed: " + answer;
    return answer;
}

/** Up to count user and group numbers that no account on this machine has. */
inline std::vector<uid_t> unusedIds(size_t count)
{
    std::vector<uid_t> ids;
    for (uid_t id = 65530; id > 65000 && ids.size() < count; --id)
        if (::getpwuid(id) == nullptr && ::getgrgid(id) == nullptr)
            ids.push_back(id);
    return ids;
}

/** Lets other users pass through every folder above folder: those of this
    process's own temporary folders are opened for it, the others must be
    so already. Empty when they may pass, else the folder that stops them.
    Needs root for the folders it opens. */
inline juce::String letOthersPassTo(const juce::File& folder)
{
    const juce::File isolated(isolatedRoot());
    for (auto above = folder.getParentDirectory(); !above.isRoot(); above = above.getParentDirectory())
    {
        struct stat info
        {
        };
        if (::lstat(above.getFullPathName().toRawUTF8(), &info) != 0)
            return above.getFullPathName();
        if (isolated != juce::File() && (above == isolated || above.isAChildOf(isolated)))
        {
            if (::chmod(above.getFullPathName().toRawUTF8(), (info.st_mode & 07777) | S_IXOTH) != 0)
                return above.getFullPathName();
        }
        else if ((info.st_mode & S_IXOTH) == 0)
        {
            return above.getFullPathName();
        }
    }
    return {};
}
} // namespace vxtest
