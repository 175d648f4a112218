// The window system's display is reached through its own X11 declarations.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "platform/linux/x11/ShownWindowContent.h"

#include <X11/Xutil.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

namespace juce
{
/** The hooks that the build's change to the window system calls before a
    window is shown and after each paint of a window (cmake/JucePatches.cmake). */
std::function<void(ComponentPeer&)>& nativeWindowToBeShown();
std::function<void(ComponentPeer&)>& nativeWindowPainted();
} // namespace juce

namespace
{
/** The windows whose background is their content, until they paint. */
std::unordered_set<::Window>& windowsWithContentBackground()
{
    static std::unordered_set<::Window> windows;
    return windows;
}

Display* displayOf(juce::ComponentPeer& peer, ::Window& window)
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    window = reinterpret_cast<::Window>(peer.getNativeHandle());
    return windowSystem != nullptr && window != 0 ? windowSystem->getDisplay() : nullptr;
}

/** One of the colour's components shifted into place under the mask. */
unsigned long placed(std::uint32_t component, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0)
        ++shift;
    int bits = 0;
    while (((mask >> (shift + bits)) & 1u) != 0)
        ++bits;
    const auto value = bits >= 8 ? static_cast<unsigned long>(component) << (bits - 8)
                                 : static_cast<unsigned long>(component) >> (8 - bits);
    return (value << shift) & mask;
}

/** Copies the drawn pixels into the display's image; a straight copy where
    the display keeps a pixel as the drawing does. */
void copyPixels(const juce::Image& drawn, XImage& image, const Visual& visual)
{
    const juce::Image::BitmapData pixels(drawn, juce::Image::BitmapData::readOnly);
    const bool sameLayout = image.bits_per_pixel == 32 && image.byte_order == LSBFirst &&
                            visual.red_mask == 0xff0000u && visual.green_mask == 0xff00u &&
                            visual.blue_mask == 0xffu && pixels.pixelStride == 4;
    for (int y = 0; y < image.height; ++y)
    {
        const auto* row = pixels.getLinePointer(y);
        if (sameLayout)
        {
            std::memcpy(image.data + static_cast<std::ptrdiff_t>(y) * image.bytes_per_line, row,
                        static_cast<std::size_t>(image.width) * 4u);
            continue;
        }
        for (int x = 0; x < image.width; ++x)
        {
            const auto colour = pixels.getPixelColour(x, y);
            XPutPixel(&image, x, y,
                      placed(colour.getRed(), visual.red_mask) |
                          placed(colour.getGreen(), visual.green_mask) |
                          placed(colour.getBlue(), visual.blue_mask));
        }
    }
}
} // namespace

void ShownWindowContent::install()
{
    juce::nativeWindowToBeShown() = prepare;
    juce::nativeWindowPainted() = painted;
}

void ShownWindowContent::remove()
{
    juce::nativeWindowToBeShown() = nullptr;
    juce::nativeWindowPainted() = nullptr;
}

void ShownWindowContent::prepare(juce::ComponentPeer& peer)
{
    ::Window window = 0;
    auto* display = displayOf(peer, window);
    auto& component = peer.getComponent();
    if (display == nullptr || component.getWidth() <= 0 || component.getHeight() <= 0)
        return;

    XWindowAttributes attributes = {};
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsUnmapped ||
            attributes.c_class != InputOutput || attributes.visual == nullptr ||
            attributes.visual->c_class != TrueColor)
            return;
    }

    // The component as its next paint draws it, at the size the window asked
    // the display for (a window manager may not have granted it yet).
    const auto size = juce::Desktop::getInstance().getDisplays().logicalToPhysical(peer.getBounds());
    if (size.getWidth() <= 1 || size.getHeight() <= 1)
        return;
    juce::Image drawn(juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
    {
        juce::Graphics graphics(drawn);
        graphics.addTransform(juce::AffineTransform::scale(
            static_cast<float>(size.getWidth()) / static_cast<float>(component.getWidth()),
            static_cast<float>(size.getHeight()) / static_cast<float>(component.getHeight())));
        component.paintEntireComponent(graphics, true);
    }

    juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* image = XCreateImage(display, attributes.visual, static_cast<unsigned int>(attributes.depth),
                               ZPixmap, 0, nullptr, static_cast<unsigned int>(size.getWidth()),
                               static_cast<unsigned int>(size.getHeight()), 32, 0);
    if (image == nullptr)
        return;
    image->data = static_cast<char*>(std::calloc(static_cast<std::size_t>(image->bytes_per_line),
                                                 static_cast<std::size_t>(image->height)));
    if (image->data == nullptr)
    {
        XDestroyImage(image);
        return;
    }
    copyPixels(drawn, *image, *attributes.visual);

    const auto background = XCreatePixmap(display, window, static_cast<unsigned int>(size.getWidth()),
                                          static_cast<unsigned int>(size.getHeight()),
                                          static_cast<unsigned int>(attributes.depth));
    auto* context = XCreateGC(display, background, 0, nullptr);
    XPutImage(display, background, context, image, 0, 0, 0, 0, static_cast<unsigned int>(size.getWidth()),
              static_cast<unsigned int>(size.getHeight()));
    XFreeGC(display, context);
    XDestroyImage(image);
    // The window holds on to its background; the pixmap's name is not needed.
    XSetWindowBackgroundPixmap(display, window, background);
    XFreePixmap(display, background);
    windowsWithContentBackground().insert(window);
}

void ShownWindowContent::painted(juce::ComponentPeer& peer)
{
    auto& windows = windowsWithContentBackground();
    if (windows.empty())
        return;
    ::Window window = 0;
    auto* display = displayOf(peer, window);
    if (display == nullptr || windows.count(window) == 0)
        return;
    // A paint before the display showed the window (a window manager may
    // take its time) went nowhere: the background stays until one is seen.
    juce::XWindowSystemUtilities::ScopedXLock lock;
    XWindowAttributes attributes = {};
    if (XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state != IsViewable)
        return;
    windows.erase(window);
    XSetWindowBackgroundPixmap(display, window, None);
}
