#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** What the desktop knows the editor's windows by: the window class that the
    launcher names as its StartupWMClass, so that task bars and docks put
    every window of the editor with its launcher, the icon the window shows
    there, and a title for a window that has none.

    The window system names a window's class after the application's name,
    which holds a blank and a slash, and gives it no icon; installed, the
    identity is set on every window the window system makes, before it is
    shown: main window, boxes, choosers, tool windows and pop-ups. */
class WindowIdentity
{
public:
    /** The instance and class name (WM_CLASS) of the editor's windows, the
        program's own name. */
    static constexpr const char* kWindowClass = "vexagrainbox-editor";

    /** From now on every new window gets the class, the title where its
        component has no name, and the icon that the function gives when it
        is valid (asked for each window: windows made while the application
        starts may come before its images). Pop-up windows (menus, lists,
        tooltips, shadows, drag images), which are made anew each time they
        open and which neither a window manager nor a task bar shows, get the
        class alone. Message thread only. */
    static void install(std::function<juce::Image()> icon, const juce::String& title);
    /** New windows are left as the window system makes them. */
    static void remove();

    /** Sets the class, the title where the peer's component has no name, and,
        when it is valid, the icon on the peer's X window. Message thread only. */
    static void apply(juce::ComponentPeer& peer, const juce::Image& icon, const juce::String& title);
};
