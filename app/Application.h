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
    over to it and quit. */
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

    /** Stores each file in turn as the file to open and posts one open message per file. */
    static void openDocuments(const juce::Array<juce::File>& files);

    /** Creates the Host; when that fails, shows "Error_FailedToStartApplication"
        and returns false (the caller then quits). */
    static bool startHost();
    static void stopHost();

    /** The command line split into tokens: blanks separate, double quotes group. */
    static juce::StringArray tokeniseCommandLine(const juce::String& commandLine);
    /** The first token that does not begin with '-', as a file. */
    static juce::File parseCommandLine(const juce::String& commandLine);
    /** Every token that does not begin with '-', as a file of the working folder. */
    static juce::Array<juce::File> filesOfCommandLine(const juce::String& commandLine);

private:
    static void installTerminationHandler();
    /** Takes the user's instance lock and starts listening for later launches;
        false when another editor of the user runs, which then has this
        launch's files (or did not take them within kHandOverPatienceMs). */
    bool becomeTheUsersEditor(const juce::String& commandLine);
    /** Whether files handed over now are opened: not while quitting or while
        a dialog is open. */
    static bool canOpenHandedOverFiles();

    /** How long a later launch waits for the running editor to take its
        files, or to end and leave it the lock. */
    static constexpr int kHandOverPatienceMs = 60000;
    /** The pause between two tries, and the time each waits for the socket. */
    static constexpr int kHandOverRetryMs = 250;

    juce::File m_fileToOpen;
    std::unique_ptr<InstanceLock> m_instanceLock;
    std::unique_ptr<HandOverListener> m_handOver;
    std::unique_ptr<QueuedEventWaker> m_queuedEventWaker;
    bool m_handedOver = false;
};
