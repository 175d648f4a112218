// The window system's display is reached through its own X11 declarations.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "platform/linux/x11/ModalWindowHints.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace
{
// The Motif window manager hints, as window managers read them.
constexpr long kHintsFunctions = 1;
constexpr long kHintsDecorations = 2;
constexpr long kFunctionResize = 2;
constexpr long kFunctionMove = 4;
constexpr long kFunctionClose = 32;
constexpr long kDecorationBorder = 2;
constexpr long kDecorationResizeHandle = 4;
constexpr long kDecorationTitle = 8;
constexpr long kDecorationMenu = 16;

::Window windowOf(juce::ComponentPeer& peer)
{
    return reinterpret_cast<::Window>(peer.getNativeHandle());
}
} // namespace

void ModalWindowHints::apply(juce::ComponentPeer& window, juce::ComponentPeer* owner)
{
    // Does not create the window system: without one, or without a display or native handle, the
    // call leaves the window unmarked.
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    const auto handle = windowOf(window);
    if (display == nullptr || handle == 0)
        return;
    const int style = window.getStyleFlags();
    const bool titled = (style & juce::ComponentPeer::windowHasTitleBar) != 0;
    // flags, functions, decorations, input mode, status; a window that draws
    // its own title bar keeps the window manager's decorations off.
    long motif[5] = {kHintsFunctions | kHintsDecorations, kFunctionMove,
                     titled ? kDecorationBorder | kDecorationTitle | kDecorationMenu : 0, 0, 0};
    // A titled, resizable window with a close button ends with functions 4 | 32 | 2 = 38 and
    // decorations 2 | 8 | 16 | 4 = 30.
    if ((style & juce::ComponentPeer::windowHasCloseButton) != 0)
        motif[1] |= kFunctionClose;
    if ((style & juce::ComponentPeer::windowIsResizable) != 0)
    {
        motif[1] |= kFunctionResize;
        // Without a title bar the decorations must stay 0, though the resize function is still
        // allowed.
        if (titled)
            motif[2] |= kDecorationResizeHandle;
    }

    // Held to the end of the function, so the property changes are not interleaved with calls from
    // other threads that take this lock.
    juce::XWindowSystemUtilities::ScopedXLock lock;
    const Atom windowType = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom dialogType = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    const Atom motifHints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    // Format 32 makes Xlib read an array of long, whatever long's size, which is why an Atom and
    // the long array can be passed directly.
    XChangeProperty(display, handle, windowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dialogType), 1);
    // The hints atom serves as both the property's name and its type; the count of 5 must match
    // the array.
    XChangeProperty(display, handle, motifHints, motifHints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(motif), 5);
    // An owner with no native window is treated like no owner: the dialog type and hints still
    // apply, only the link is left out.
    if (owner != nullptr && windowOf(*owner) != 0)
        XSetTransientForHint(display, handle, windowOf(*owner));
}
