#pragma once

#include <optional>
#include <sys/types.h>

namespace vxtest
{
/** A few seconds for an orderly end after SIGTERM. */
constexpr int kTermGraceMs = 5000;
/** The longest wait for a child to be reaped after SIGKILL: one asleep in
    the kernel (state D) may not die at once, and is then given up on. */
constexpr int kKillGraceMs = 5000;

/** Waits up to timeoutMs for the child to end and reaps it. Its wait
    status; nothing while it still runs (a stopped child runs). A pid that is
    no child of this process (reaped already, or none) counts as ended with
    255. */
std::optional<int> waitForChild(pid_t pid, int timeoutMs);

/** Ends a child within a bound: SIGTERM (with SIGCONT, so that a stopped
    child takes it), up to termGraceMs for an orderly end, then SIGKILL and up
    to kKillGraceMs for the reap; a grace of 0 kills at once. Its wait status;
    nothing when it had not ended even after SIGKILL, which is then said on
    stderr and the child left unreaped. */
std::optional<int> stopChild(pid_t pid, int termGraceMs = kTermGraceMs);

/** The exit status a shell would give for the wait status: the child's
    exit code, or 128 + the signal that ended it. */
int exitCodeOf(int waitStatus);
} // namespace vxtest
