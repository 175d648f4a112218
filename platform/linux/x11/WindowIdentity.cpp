// The window system's display is reached through its own X11 declarations.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "platform/linux/x11/WindowIdentity.h"

#include <X11/Xutil.h>
#include <string>
#include <utility>

namespace juce
{
/** The hook that the build's change to the window system calls with every
    window it makes, before the window is shown (cmake/JucePatches.cmake). */
std::function<void(ComponentPeer&)>& nativeWindowCreated();
} // namespace juce

void WindowIdentity::install(std::function<juce::Image()> icon, const juce::String& title)
{
    juce::nativeWindowCreated() = [icon = std::move(icon), title](juce::ComponentPeer& peer)
    {
        if ((peer.getStyleFlags() & juce::ComponentPeer::windowIsTemporary) != 0)
            apply(peer, {}, {});
        else
            apply(peer, icon != nullptr ? icon() : juce::Image(), title);
    };
}

void WindowIdentity::remove()
{
    juce::nativeWindowCreated() = nullptr;
}

void WindowIdentity::apply(juce::ComponentPeer& peer, const juce::Image& icon, const juce::String& title)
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
    if (peer.getComponent().getName().isEmpty() && title.isNotEmpty())
        peer.setTitle(title);
    if (icon.isValid())
        peer.setIcon(icon);
}
