#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Marks a native window as a modal dialog for the window manager: its type
    is a dialog (_NET_WM_WINDOW_TYPE_DIALOG), it belongs to the window it
    stands over (WM_TRANSIENT_FOR), and its Motif hints allow moving it and,
    where it has a close button, closing it (and resizing one that resizes),
    with a title bar where the window system gives it one; never minimising
    or maximising. The atoms
    are interned here, so the marks hold whatever window manager starts. */
class ModalWindowHints
{
public:
    /** Marks the peer's X window, over owner's when that is not null. Call
        before the window is mapped: window managers read the marks then.
        Message thread only. */
    static void apply(juce::ComponentPeer& window, juce::ComponentPeer* owner);
};
