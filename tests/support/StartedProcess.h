#pragma once

#include <juce_core/juce_core.h>
#include <optional>
#include <sys/types.h>

#include "tests/support/ProcessEnd.h"

namespace vxtest
{
/** A program a test starts as a child process, with all it prints (standard
    output and error) kept in a file of its own; it is ended and reaped
    within a bound at the latest when this goes. Unlike juce::ChildProcess
    it knows its pid, tells an end by a signal from a clean exit, and never
    waits without bound. */
class StartedProcess
{
public:
    /** What getExitCode() gives while the process has not ended. */
    static constexpr int kNotEnded = -1;

    /** What of the process's printing is kept: its standard error too, or
        only its standard output (its errors then go to /dev/null). */
    enum class Kept
    {
        outputAndErrors,
        outputOnly
    };

    StartedProcess() = default;
    /** Ends it if it still runs (stop()). */
    ~StartedProcess();
    StartedProcess(const StartedProcess&) = delete;
    StartedProcess& operator=(const StartedProcess&) = delete;

    /** Starts the command (the program is looked up on PATH); false when it
        could not be started. */
    bool start(const juce::StringArray& command, Kept kept = Kept::outputAndErrors);

    bool isStarted() const { return m_pid > 0; }
    pid_t getPid() const { return m_pid; }

    /** Whether it has been started and has not ended; reaps it once ended. */
    bool isRunning();

    /** Waits up to timeoutMs for the end; true once it has ended. */
    bool waitForEnd(int timeoutMs);

    /** Ends it within a bound (see stopChild()); true when it has ended. */
    bool stop(int termGraceMs = kTermGraceMs);

    /** The exit code, 128 + the signal when a signal ended it, or kNotEnded. */
    int getExitCode() const;

    /** All it has printed so far. */
    juce::String getOutput() const;

    /** Runs the command to its end, stopping it after timeoutMs; its exit code
        (kNotEnded when it did not start), and what it printed in output. */
    static int run(const juce::StringArray& command, int timeoutMs, juce::String* output = nullptr,
                   Kept kept = Kept::outputAndErrors);

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
    juce::File m_output;
};
} // namespace vxtest
