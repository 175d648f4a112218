/*
 * Looks up one number in the resource text of the root window. read() fetches the whole property
 * and copies it out of Xlib's buffer, then fromResources() parses the copy into a temporary
 * database, which takes no display. Whatever fails on the way ends as an empty result, not as a
 * default.
 */
#include "platform/linux/x11/XftDpi.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <cmath>
#include <cstdlib>
#include <cstring>

std::optional<double> XftDpi::fromResources(const std::string& resources)
{
    XrmInitialize();
    const XrmDatabase database = XrmGetStringDatabase(resources.c_str());
    if (database == nullptr)
        return std::nullopt;
    std::optional<double> dpi;
    char* type = nullptr;
    XrmValue value = {};
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) != False && value.addr != nullptr)
    {
        // The size of a string value counts its closing null, which must not end up in the text.
        const std::string text(value.addr, ::strnlen(value.addr, value.size));
        char* end = nullptr;
        const double number = std::strtod(text.c_str(), &end);
        // Blanks after the number are allowed, other text is not: "192 " gives 192, "192dpi" gives
        // nothing.
        while (end != nullptr && (*end == ' ' || *end == '\t'))
            ++end;
        if (end != text.c_str() && end != nullptr && *end == 0 && std::isfinite(number) && number > 0.0)
            dpi = number;
    }
    XrmDestroyDatabase(database);
    return dpi;
}

std::optional<double> XftDpi::read(_XDisplay* display)
{
    if (display == nullptr)
        return std::nullopt;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    // The whole property, however long: a length in 32-bit units.
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, 0,
                                          1L << 24, False, XA_STRING, &type, &format, &count, &left, &data);
    if (status != Success || data == nullptr)
        return std::nullopt;
    std::string resources;
    if (type == XA_STRING && format == 8)
        resources.assign(reinterpret_cast<const char*>(data), count);
    XFree(data);
    return fromResources(resources);
}
