#pragma once

#include <juce_core/juce_core.h>

#include "tests/support/StartedProcess.h"
#include "tests/support/WaitFor.h"

namespace vxtest
{
/** The folders of one user of the machine under a test folder: home,
    configuration, temporary folder and runtime folder (mode 0700). */
class EditorUser
{
public:
    explicit EditorUser(const juce::File& root);

    const juce::File& getRoot() const { return m_root; }
    juce::File getRuntimeFolder() const { return m_root.getChildFile("run"); }

    /** NAME=value lines for the editor's environment. */
    juce::StringArray environment() const;

private:
    juce::File m_root;
};

/** The editor run as its own process under the test's display, as one user,
    on the simulated instrument, with everything it prints kept. */
class EditorRun
{
public:
    /** Starts it in the working folder with the arguments; a journal file, when
        given, receives its start-up and shut-down steps; NAME=value lines add
        to its environment, and the names in unset are taken out of it (also
        those of the user's folders). */
    EditorRun(const EditorUser& user, const juce::File& workingFolder,
              const juce::StringArray& arguments = {}, const juce::File& journal = {},
              const juce::StringArray& environment = {}, const juce::StringArray& unset = {});
    /** Kills it if it still runs, and reaps it within a bound. */
    ~EditorRun();
    EditorRun(const EditorRun&) = delete;
    EditorRun& operator=(const EditorRun&) = delete;

    bool isStarted() const { return m_started; }
    bool isRunning() { return m_process.isRunning(); }

    /** Waits for the end (generously; after that it is ended, which the
        text then says), then returns all it printed. */
    juce::String waitForEnd();
    /** The exit code; 128 + the signal when a signal ended it; all bits set
        while it runs. */
    juce::uint32 getExitCode() { return static_cast<juce::uint32>(m_process.getExitCode()); }

    /** The lines of what it printed that tell of a failed assertion or a leak. */
    static juce::StringArray assertionLines(const juce::String& output);

private:
    StartedProcess m_process;
    bool m_started = false;
};

/** Writes a short tone as a WAV file: given on the command line, it is loaded
    into sample 0, which leaves unsaved work. */
bool writeTone(const juce::File& file);
} // namespace vxtest
