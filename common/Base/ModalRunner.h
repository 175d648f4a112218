#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ThreadRunningAction;

/** One message box as the system asks for it. */
struct ModalBox
{
    enum class Buttons
    {
        ok,
        okCancel,
        yesNoCancel
    };

    Buttons buttons = Buttons::ok;
    juce::AlertWindow::AlertIconType icon = juce::AlertWindow::NoIcon;
    juce::String key; ///< the message key, when the box shows one
    juce::String title;
    juce::String message;
    juce::String detail1;          ///< shown in a read-only text field below the message
    juce::String detail2;          ///< shown as a text block below the first detail
    juce::StringArray buttonTexts; ///< in the order of the buttons' results 1, (2,) 0
};

/** One modal dialog window around a piece of content, as the system asks for it. */
struct ModalDialog
{
    juce::Component* content = nullptr; ///< not owned; the caller deletes it after the run
    juce::String title;
    juce::Colour background = juce::Colours::white;
    juce::Component* centreAround = nullptr; ///< null: centred on the screen
    bool escapeKeyCloses = false;
    bool resizable = false;
};

/** One file chooser as the system asks for it. */
struct ModalChooser
{
    enum class Kind
    {
        open,
        save,  ///< warns before an existing file is replaced
        folder ///< chooses a folder
    };

    Kind kind = Kind::open;
    juce::String title;
    juce::File folder;     ///< where it starts
    juce::String filter;   ///< wildcard patterns separated by ';'
    juce::String fileName; ///< the name proposed in the chooser's name field; empty: none
};

/** One worker action run behind the progress dialog. */
struct ModalProgress
{
    ThreadRunningAction* action = nullptr; ///< not owned
    juce::String title;
    bool keepOpenWhenFinished = false;
    juce::Component* centreAround = nullptr; ///< null: centred on the screen
};

/** Runs the system's modal interactions. The application installs one that
    shows real windows; tests install one that answers from a script. Callers
    hold the modal bracket of the GUI controller while a run is in progress. */
class ModalRunner
{
public:
    virtual ~ModalRunner() = default;

    /** Shows the box until it is answered: 1 for OK or Yes, 2 for No, 0 for Cancel. */
    virtual int runBox(const ModalBox& box) = 0;

    /** Shows the content in a modal dialog window until it closes; returns the
        dialog's modal result (0 when it was not shown). */
    virtual int runDialog(const ModalDialog& dialog)
    {
        juce::ignoreUnused(dialog);
        return 0;
    }

    /** Shows the chooser until a file is chosen; the nonexistent file when
        it was cancelled. */
    virtual juce::File runChooser(const ModalChooser& chooser) = 0;

    /** Starts the action's worker and shows its progress until the dialog
        closes; 1 when the action finished without error, else 0. The
        worker has ended when this returns. */
    virtual int runProgress(const ModalProgress& progress) = 0;

    /** The runner in use; null when none is installed (boxes then answer 0). */
    static ModalRunner* getCurrent();
    static void setCurrent(ModalRunner* runner);
};

/** Installs a runner for its lifetime and puts the previous one back after. */
class ScopedModalRunner
{
public:
    explicit ScopedModalRunner(ModalRunner* runner) : m_previous(ModalRunner::getCurrent())
    {
        ModalRunner::setCurrent(runner);
    }
    ~ScopedModalRunner() { ModalRunner::setCurrent(m_previous); }
    ScopedModalRunner(const ScopedModalRunner&) = delete;
    ScopedModalRunner& operator=(const ScopedModalRunner&) = delete;

private:
    ModalRunner* m_previous;
};
