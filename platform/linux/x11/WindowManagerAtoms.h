#pragma once

/** The names a window manager and its clients share on an X display.

    The window system layer declares a window's close protocol, type and
    allowed actions only with atoms that already exist when the display is
    opened, and a bare X server has none of them until a window manager
    starts. Interning them before the first window makes every window declare
    them, whatever starts later: a window manager's close button then asks the
    program instead of killing it. */
class WindowManagerAtoms
{
public:
    /** Interns the atoms on the display named by DISPLAY through a
        connection that stays open until the process ends; does nothing when
        there is none. Call before the first window is created. */
    static void internBeforeFirstWindow();

    /** Whether internBeforeFirstWindow() found a display it could open: a
        launch that would open windows without one ends at once instead. */
    static bool hasDisplay();

    /** The atoms interned, ending with a null pointer. */
    static const char* const* names();
};
