#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the desktop knows the editor's windows by: the window class that the
    launcher names as its StartupWMClass, so that task bars and docks put the
    window with its launcher, and the icon the window shows there.

    The window system names a window's class after the application's name,
    which holds a blank and a slash; the class set here is the plain name of
    the program. */
class WindowIdentity
{
public:
    /** The instance and class name (WM_CLASS) of the editor's windows, the
        program's own name. */
    static constexpr const char* kWindowClass = "vexagrainbox-editor";

    /** Sets the class and, when it is not null, the icon (_NET_WM_ICON) on
        the peer's X window. Message thread only. */
    static void apply(juce::ComponentPeer& peer, const juce::Image& icon);
};
