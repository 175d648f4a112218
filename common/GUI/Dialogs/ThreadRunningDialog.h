#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ThreadRunningAction;

/** The caller's handle on the progress dialog: runs a worker action behind
    a modal dialog with a status line, a progress bar and one button (Cancel
    while it runs, OK after), inside the modal bracket of the GUI controller. */
class ThreadRunningDialog
{
public:
    /** The action is not owned; keepOpenWhenFinished keeps the dialog up
        after a clean finish until OK is pressed. */
    ThreadRunningDialog(ThreadRunningAction* action, const juce::String& title, bool keepOpenWhenFinished,
                        juce::Component* centreAround);
    virtual ~ThreadRunningDialog() = default;

    /** True when the action finished without error; false at once without
        an action or while another modal dialog is open. The worker has ended
        when this returns. */
    bool execute();

private:
    ThreadRunningAction* m_action;
    juce::String m_title;
    bool m_keepOpenWhenFinished;
    juce::Component* m_centreAround;
};
