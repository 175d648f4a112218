#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class HandOverListener;
class InstanceLock;
class QueuedEventWaker;

/** The application object: starts the Host, opens the main window and the file
    named on the command line, and tears everything down at the end.

    One editor runs per user: the first launch holds the user's instance lock
    for the whole run and listens for later launches, which hand their files
    over to it and quit. A launch that would be the editor without a display
    ends at once. */
class Application : public juce::JUCEApplication
{
public:
    Application();
    ~Application() override;

    const juce::String getApplicationName() override { return "vexaGRAINBOX Editor/Zavorurid"; }
    const juce::String getApplicationVersion() override { return "1.0.1"; }
    /** The framework's own lock is one file for every user of the machine:
        the application keeps its own, per user. */
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;
    /** Commands no window takes end at the ActionManager. */
    juce::ApplicationCommandTarget* getNextCommandTarget() override;

    /** Posts one open message per file, each carrying its file; the Host
        opens them in turn. */
    static void openDocuments(const juce::Array<juce::File>& files);

    /** Creates the Host; when that fails, shows "Error_FailedToStartApplication"
        and returns false (the caller then quits). */
    static bool startHost();
    static void stopHost();

    /** The files the arguments name, in their order. Arguments that begin
        with '-' are options (this program knows none) up to "--", after
        which every argument names a file; a relative name is taken in the
        working folder. */
    static juce::Array<juce::File>
    filesOfArguments(const juce::StringArray& arguments,
                     const juce::File& workingFolder = juce::File::getCurrentWorkingDirectory());

private:
    static void installTerminationHandler();
    /** Takes the user's instance lock and starts listening for later
        launches, or hands the files to the editor of the user that runs
        already. Returns the files this launch opens itself; sets m_ending
        when the launch has nothing more to do. */
    juce::Array<juce::File> becomeTheUsersEditor(const juce::Array<juce::File>& files);
    /** Listens for later launches, whose files are queued while this editor
        is not quitting. */
    void listenForLaterLaunches();
    /** Whether files handed over now are taken: not while quitting. */
    static bool canTakeHandedOverFiles();
    /** Ends the launch at once with the exit code, after one or more lines
        on standard error, looked up by key (and the paths, one a line). */
    void endAtOnce(int exitCode, const juce::String& key, const juce::StringArray& paths = {});

    juce::File m_instanceFolder;
    std::unique_ptr<InstanceLock> m_instanceLock;
    std::unique_ptr<HandOverListener> m_handOver;
    std::unique_ptr<QueuedEventWaker> m_queuedEventWaker;
    /** Set when the launch ends before it started anything of its own. */
    bool m_ending = false;
};
