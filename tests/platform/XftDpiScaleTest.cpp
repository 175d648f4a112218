// The scale a desktop publishes only as Xft.dpi: the resource read from the
// text of a RESOURCE_MANAGER property, and the global scale it calls for.

#include <gtest/gtest.h>

#include "platform/linux/x11/XftDpi.h"
#include "platform/linux/x11/XftDpiScale.h"

namespace
{
TEST(XftDpiScale, ResourcesToGlobalScale)
{
    struct Case
    {
        const char* resources;
        double windowSystemScale;
        std::optional<double> dpi;
        double scale;
    };
    const Case cases[] = {
        // Absent, or present but not a resolution.
        {"", 1.0, std::nullopt, 1.0},
        {"Xft.antialias:\t1\nXft.hinting:\t1\n", 1.0, std::nullopt, 1.0},
        {"Xft.dpi:\tlarge\n", 1.0, std::nullopt, 1.0},
        {"Xft.dpi:\t192px\n", 1.0, std::nullopt, 1.0},
        {"Xft.dpi:\t-192\n", 1.0, std::nullopt, 1.0},
        {"Xft.dpi:\n", 1.0, std::nullopt, 1.0},
        {"Xft.dpiX:\t192\n", 1.0, std::nullopt, 1.0},
        // Below the lowest scaled resolution.
        {"Xft.dpi:\t96\n", 1.0, 96.0, 1.0},
        {"Xft.dpi:\t120\n", 1.0, 120.0, 1.0},
        {"Xft.dpi:\t143.9\n", 1.0, 143.9, 1.0},
        // Scaled, rounded to a half; among the other resources xrdb writes.
        {"Xft.dpi:\t144\n", 1.0, 144.0, 1.5},
        {"Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 1.0, 192.0, 2.0},
        {"Xft.dpi: 192 \n", 1.0, 192.0, 2.0},
        {"Xft.dpi:\t200\n", 1.0, 200.0, 2.0},
        {"Xft.dpi:\t264\n", 1.0, 264.0, 3.0},
        // A scale the window system applies already is not multiplied.
        {"Xft.dpi:\t192\n", 2.0, 192.0, 1.0},
        {"Xft.dpi:\t288\n", 1.5, 288.0, 1.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << '"' << c.resources << "\" at window system scale " << c.windowSystemScale);
        const auto dpi = XftDpi::fromResources(c.resources);
        EXPECT_EQ(dpi, c.dpi);
        EXPECT_DOUBLE_EQ(XftDpiScale::globalScaleFor(c.windowSystemScale, dpi), c.scale);
    }
}
} // namespace
