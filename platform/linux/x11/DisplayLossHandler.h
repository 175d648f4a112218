#pragma once

/** What happens when the connection to the X display breaks (the server
    ended or the session was closed). Xlib ends the process once its handler
    returns, through exit(), whose static destructors then run while the
    application's singletons still live. This handler ends the process at
    once instead, with exit code 1: the stored banks stay as they were. */
class DisplayLossHandler
{
public:
    /** Replaces the window system's handler; call once the window system
        has opened the display (it installs its own then). */
    static void install();
};
