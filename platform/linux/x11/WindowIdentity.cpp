// The window system's display is reached through its own X11 declarations.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "platform/linux/x11/WindowIdentity.h"

#include <X11/Xutil.h>
#include <string>

void WindowIdentity::apply(juce::ComponentPeer& peer, const juce::Image& icon)
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    const auto window = reinterpret_cast<::Window>(peer.getNativeHandle());
    if (display == nullptr || window == 0)
        return;
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        // Xlib takes the names as writable strings; it only reads them.
        std::string name(kWindowClass);
        XClassHint hint{name.data(), name.data()};
        XSetClassHint(display, window, &hint);
    }
    if (icon.isValid())
        peer.setIcon(icon);
}
