#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** Tells the window system, before a modal window is shown, that it is a
    dialog over another window. The window system names every window an
    ordinary one, which window managers decorate with minimise and maximise
    buttons; the application installs what marks the native window instead. */
class ModalWindowHook
{
public:
    /** Called with the modal window's native window and the one it stands
        over (null when there is none). Message thread only. */
    using Hook = std::function<void(juce::ComponentPeer& window, juce::ComponentPeer* owner)>;

    /** What marks a modal window; empty marks nothing. */
    static Hook& modalWindowMade();

    /** Hands the window's native window, with the window it stands over, to
        modalWindowMade(). Call once the window's style is set and before it
        becomes visible. */
    static void prepare(juce::Component& window);

private:
    /** The window a new modal window stands over: the one currently modal,
        else the first other window on the screen (the main window). */
    static juce::ComponentPeer* findOwner(const juce::ComponentPeer& window);
};
