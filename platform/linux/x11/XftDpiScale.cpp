// The window system's display is reached through its own X11 declarations.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "platform/linux/x11/XftDpiScale.h"

#include <cmath>
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/linux/x11/XftDpi.h"

double XftDpiScale::globalScaleFor(double windowSystemScale, std::optional<double> dpi)
{
    if (windowSystemScale > 1.0 || !dpi.has_value() || *dpi < kLowestScaledDpi)
        return 1.0;
    return std::round(*dpi / 96.0 * 2.0) / 2.0;
}

double XftDpiScale::apply()
{
    auto& desktop = juce::Desktop::getInstance();
    const auto* primary = desktop.getDisplays().getPrimaryDisplay();
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    if (primary == nullptr || windowSystem == nullptr)
        return 1.0;
    // A display's scale holds the global scale as well as the window system's own.
    const double windowSystemScale = primary->scale / static_cast<double>(desktop.getGlobalScaleFactor());
    std::optional<double> dpi;
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        dpi = XftDpi::read(windowSystem->getDisplay());
    }
    const double scale = globalScaleFor(windowSystemScale, dpi);
    if (scale > 1.0)
        desktop.setGlobalScaleFactor(static_cast<float>(scale));
    return scale;
}
