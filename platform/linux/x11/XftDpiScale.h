#pragma once

#include <optional>

/** Scales the program's windows on a desktop that publishes its density only
    as Xft.dpi.

    The window system layer takes a display's scale from the XSETTINGS value
    Gdk/WindowScalingFactor, then from the desktop's settings store, then from
    the screen's physical size, but never from Xft.dpi; on a 192 dpi screen
    whose desktop sets only Xft.dpi the windows would come out at half size.
    Where the window system finds no scale above 1, a dense Xft.dpi sets the
    desktop's global scale; a scale the window system already applies is
    never multiplied. */
class XftDpiScale
{
public:
    /** From this resolution up the windows are scaled. */
    static constexpr double kLowestScaledDpi = 144.0;

    /** The global scale for a window system scale and an Xft.dpi: 1 when the
        window system scales by more than 1 or the resolution is absent or
        below kLowestScaledDpi, otherwise dpi / 96 rounded to a half. */
    static double globalScaleFor(double windowSystemScale, std::optional<double> dpi);

    /** Reads Xft.dpi from the window system's display and sets the global
        scale it calls for; returns that scale, 1 when it left it alone. Call
        on the message thread once the desktop has opened the display and
        before the first window. */
    static double apply();
};
