#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The application object: starts the Host, opens the main window and the file
    named on the command line, and tears everything down at the end. */
class Application : public juce::JUCEApplication
{
public:
    Application() = default;

    const juce::String getApplicationName() override { return "vexaGRAINBOX Editor/Zavorurid"; }
    const juce::String getApplicationVersion() override { return "1.0.1"; }
    bool moreThanOneInstanceAllowed() override { return false; }

    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;
    void anotherInstanceStarted(const juce::String& commandLine) override;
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

private:
    static void installTerminationHandler();

    juce::File m_fileToOpen;
};
