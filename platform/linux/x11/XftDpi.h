#pragma once

#include <optional>
#include <string>

struct _XDisplay;

/** The font resolution a desktop publishes as the X resource Xft.dpi: xrdb
    and desktop sessions write it into the root window's RESOURCE_MANAGER
    property, where programs that scale their text read it. */
class XftDpi
{
public:
    /** Xft.dpi in a resource string of that property's form, or nothing
        when it is absent or not a positive number. */
    static std::optional<double> fromResources(const std::string& resources);

    /** Xft.dpi as the display's root window holds it now. */
    static std::optional<double> read(_XDisplay* display);
};
