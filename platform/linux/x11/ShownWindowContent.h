#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Lets every window of the editor show its content from the moment the
    display shows it.

    The window system draws a window only when the display reports that it
    has been shown; until then the window showed whatever was on the screen
    below it, for as long as the editor took to paint (on a loaded machine,
    long enough to be seen as a blank box). Installed, each window's
    component is drawn into the window's background just before the window is
    shown, which the display fills the window with as it shows it; the
    window's first paint takes that background away again, so that later
    resizes and exposures behave as before. */
class ShownWindowContent
{
public:
    /** From now on every window that is shown gets its content as its
        background. Message thread only. */
    static void install();
    /** Windows are shown as the window system shows them. */
    static void remove();

    /** Draws the peer's component into the background of its window, when
        the window is not shown yet and the display's pixel format is one of
        true colour. Message thread only. */
    static void prepare(juce::ComponentPeer& peer);
    /** Takes the background that prepare() gave the peer's window away, once
        the window painted itself while the display showed it. Message thread
        only. */
    static void painted(juce::ComponentPeer& peer);
};
