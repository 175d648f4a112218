#pragma once

#include <functional>

#include <juce_core/juce_core.h>

class ModalRunner;
struct ModalChooser;

/** The one modal bracket that every modal interaction holds while it runs, so
    that no second modal window opens over it. The application's GUI
    controller is the bracket; the application installs it with setCurrent(),
    and folders below the application run their boxes and progress dialogs
    through run() and runWithModalRunner() without knowing it. */
class ModalBracket
{
public:
    virtual ~ModalBracket() = default;

    /** Takes the bracket; false when another modal interaction holds it. */
    virtual bool openModalDialog() = 0;
    /** Gives back a bracket taken with openModalDialog(). */
    virtual void closeModalDialog() = 0;

    /** The bracket in use; null when none is installed. */
    static ModalBracket* getCurrent();
    static void setCurrent(ModalBracket* bracket);

    /** Gives back a bracket taken with openModalDialog() when the scope ends,
        also when it is left by an exception. */
    class Scope
    {
    public:
        explicit Scope(ModalBracket& bracket) : m_bracket(bracket) {}
        ~Scope() { m_bracket.closeModalDialog(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ModalBracket& m_bracket;
    };

    /** Runs fn inside the installed bracket, which is given back afterwards,
        also when fn throws; 0 without a bracket or while it is held. */
    static int run(const std::function<int()>& fn);
};

/** Runs fn with the installed modal runner inside the modal bracket; 0
    without a runner or while the bracket is held. */
int runWithModalRunner(const std::function<int(ModalRunner&)>& fn);

/** Runs the chooser with the installed modal runner inside the modal
    bracket: the chosen file, or none when cancelled, without a runner or
    while the bracket is held. */
juce::File runChooserWithModalRunner(const ModalChooser& chooser);
