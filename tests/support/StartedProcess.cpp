/*
 * A child is spawned with its output sent to a temporary file, and its end is followed through a
 * stored wait status. m_pid is set once a start succeeds, and m_status once the child is reaped;
 * the other methods go by these two. run() ties the steps together: start, wait, stop if needed,
 * read the file, give the code.
 */
#include "tests/support/StartedProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <vector>

extern char** environ;

namespace vxtest
{
StartedProcess::~StartedProcess()
{
    stop();
    m_output.deleteFile();
}

bool StartedProcess::start(const juce::StringArray& command, Kept kept)
{
    // One object runs one program: a second start would lose the pid of the first. An empty
    // command has no program name for argv[0].
    if (isStarted() || command.isEmpty())
        return false;
    m_output =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("process", ".log");
    std::vector<std::string> arguments;
    for (const auto& argument : command)
        arguments.push_back(argument.toStdString());
    // These pointers lead into the strings of arguments, so that vector must be complete before
    // they are taken and must not change until the spawn.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, m_output.getFullPathName().toRawUTF8(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The actions run in the order they were added: standard output is already the file when it is
    // duplicated. The duplicate shares its write position, so neither stream overwrites the other.
    if (kept == Kept::outputAndErrors)
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return false;
    m_pid = pid;
    return true;
}

bool StartedProcess::isRunning()
{
    return isStarted() && !waitForEnd(0);
}

bool StartedProcess::waitForEnd(int timeoutMs)
{
    if (!isStarted())
        return true;
    // A child can be reaped only once. Waiting again would find no such child and replace the real
    // status with 255.
    if (!m_status)
        m_status = waitForChild(m_pid, timeoutMs);
    return m_status.has_value();
}

bool StartedProcess::stop(int termGraceMs)
{
    if (!isStarted() || waitForEnd(0))
        return true;
    m_status = stopChild(m_pid, termGraceMs);
    return m_status.has_value();
}

int StartedProcess::getExitCode() const
{
    return m_status ? exitCodeOf(*m_status) : kNotEnded;
}

juce::String StartedProcess::getOutput() const
{
    return m_output.existsAsFile() ? m_output.loadFileAsString() : juce::String();
}

int StartedProcess::run(const juce::StringArray& command, int timeoutMs, juce::String* output, Kept kept)
{
    StartedProcess process;
    if (!process.start(command, kept))
        return kNotEnded;
    if (!process.waitForEnd(timeoutMs))
        process.stop();
    if (output != nullptr)
        *output = process.getOutput();
    return process.getExitCode();
}
} // namespace vxtest
