#include "platform/linux/x11/WindowManagerAtoms.h"

#include <X11/Xlib.h>

namespace
{
const char* const kNames[] = {"WM_PROTOCOLS",
                              "WM_DELETE_WINDOW",
                              "WM_TAKE_FOCUS",
                              "_NET_WM_PING",
                              "WM_CHANGE_STATE",
                              "WM_STATE",
                              "_NET_WM_WINDOW_TYPE",
                              "_NET_WM_WINDOW_TYPE_NORMAL",
                              "_NET_WM_WINDOW_TYPE_COMBO",
                              "_NET_WM_STATE",
                              "_NET_WM_STATE_HIDDEN",
                              "_NET_WM_STATE_SKIP_TASKBAR",
                              "_NET_WM_STATE_ABOVE",
                              "_MOTIF_WM_HINTS",
                              "_NET_WM_ALLOWED_ACTIONS",
                              "_NET_WM_ACTION_RESIZE",
                              "_NET_WM_ACTION_FULLSCREEN",
                              "_NET_WM_ACTION_MINIMIZE",
                              "_NET_WM_ACTION_CLOSE",
                              nullptr};

/** The connection that interned the atoms, open until the process ends. */
Display* keptDisplay = nullptr;
} // namespace

const char* const* WindowManagerAtoms::names()
{
    return kNames;
}

void WindowManagerAtoms::internBeforeFirstWindow()
{
    // A connection of its own, kept open for the whole run: atoms outlive the
    // connection that made them, but not a reset of the server, which an X
    // server without other clients (Xvfb under xvfb-run) makes as soon as its
    // last connection closes, before the window system has opened its own.
    if (keptDisplay == nullptr)
        keptDisplay = XOpenDisplay(nullptr);
    if (keptDisplay == nullptr)
        return;
    for (auto* name = kNames; *name != nullptr; ++name)
        XInternAtom(keptDisplay, *name, False);
    XSync(keptDisplay, False);
}

bool WindowManagerAtoms::hasDisplay()
{
    return keptDisplay != nullptr;
}
