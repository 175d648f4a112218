// Every window the window system makes carries the editor's class before it
// is first shown; all but pop-ups carry its icon and a title where they have
// no name.

// The window system's display is reached through its own X11 declarations.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

#include "platform/linux/x11/WindowIdentity.h"

#include <X11/Xutil.h>

namespace
{
/** What a window declares to the desktop, read from the X server. */
struct Declared
{
    // The two strings of the window's WM_CLASS property, in the order the X server keeps them.
    // Both stay empty when the window has no such property.
    juce::String instance;
    juce::String windowClass;
    juce::String title;
    // Length of the icon property in items, not bytes: one for the width, one for the height, then
    // one for each pixel. It stays 0 when there is no icon.
    int iconLongs = 0;
};

// The component must be on the desktop already, since its native window is taken from its peer. A
// property that is absent leaves its fields at their defaults, so a test can compare with an empty
// string or 0.
Declared readDeclared(juce::Component& component)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    const auto window = reinterpret_cast<::Window>(component.getPeer()->getNativeHandle());
    juce::XWindowSystemUtilities::ScopedXLock lock;
    Declared declared;
    XClassHint hint{};
    // Xlib allocates both strings for the caller. The assignments copy them, which is why they can
    // be freed straight after.
    if (XGetClassHint(display, window, &hint) != 0)
    {
        declared.instance = hint.res_name;
        declared.windowClass = hint.res_class;
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    XTextProperty name{};
    if (XGetWMName(display, window, &name) != 0 && name.value != nullptr)
    {
        // The value is taken by its length rather than up to a terminator; for text in 8-bit
        // format, nitems is the number of bytes.
        declared.title =
            juce::String::fromUTF8(reinterpret_cast<const char*>(name.value), static_cast<int>(name.nitems));
        XFree(name.value);
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The call also returns Success when the property does not exist, so the null check on data is
    // what tells a missing icon from a present one.
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 20, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        data != nullptr)
    {
        declared.iconLongs = static_cast<int>(count);
        XFree(data);
    }
    return declared;
}

// Installs the window identity before a test makes its first window and removes it again
// afterwards. The installed callback reads this fixture's icon, so the removal has to come while
// the fixture still exists.
class WindowIdentityOfEveryWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        icon.clear(icon.getBounds(), juce::Colours::orange);
        WindowIdentity::install([this] { return icon; }, "Application");
    }
    void TearDown() override { WindowIdentity::remove(); }

    juce::Image icon{juce::Image::ARGB, 16, 16, true};
};
} // namespace

TEST_F(WindowIdentityOfEveryWindow, ClassTitleAndIconBeforeTheWindowShows)
{
    const struct
    {
        const char* kind;
        // Makes the window, puts it on the desktop and leaves it hidden, so that it has a native
        // window to read from but was not shown yet.
        std::function<std::unique_ptr<juce::Component>()> make;
        const char* title;
        bool icon;
    } cases[] = {
        {"document window",
         []
         {
             // The last argument puts the window on the desktop from its constructor; the other
             // kinds are added by a call of their own.
             return std::make_unique<juce::DocumentWindow>("Main", juce::Colours::black,
                                                           juce::DocumentWindow::allButtons, true);
         },
         "Main", true},
        {"box without a title",
         []
         {
             auto box = std::make_unique<juce::AlertWindow>("", "No title", juce::AlertWindow::NoIcon);
             box->addToDesktop();
             return box;
         },
         "Application", true},
        {"box with a title",
         []
         {
             auto box =
                 std::make_unique<juce::AlertWindow>("Save Changes?", "Save?", juce::AlertWindow::NoIcon);
             box->addToDesktop();
             return box;
         },
         "Save Changes?", true},
        {"pop-up",
         []
         {
             auto popUp = std::make_unique<juce::Component>();
             popUp->setSize(40, 40);
             // The temporary style is what marks this as a pop-up. It is expected to carry the
             // class like the others, but neither title nor icon.
             popUp->addToDesktop(juce::ComponentPeer::windowIsTemporary);
             return popUp;
         },
         "", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        const auto window = c.make();
        ASSERT_NE(window->getPeer(), nullptr);
        // Were the window visible by now, the values read below would prove nothing about the time
        // before it is shown.
        ASSERT_FALSE(window->isVisible());
        const auto declared = readDeclared(*window);
        EXPECT_EQ(declared.instance, WindowIdentity::kWindowClass);
        EXPECT_EQ(declared.windowClass, WindowIdentity::kWindowClass);
        EXPECT_EQ(declared.title, c.title);
        // The 16 by 16 icon of the fixture takes 2 + 256 = 258 items.
        EXPECT_EQ(declared.iconLongs, c.icon ? 2 + 16 * 16 : 0);
    }
}

// The window system makes a new native window when a window's style changes:
// the new one is named too.
TEST_F(WindowIdentityOfEveryWindow, AReplacedNativeWindowIsNamedAgain)
{
    juce::DocumentWindow window("Main", juce::Colours::black, juce::DocumentWindow::allButtons, true);
    const auto* first = window.getPeer()->getNativeHandle();
    // Switching to the desktop's title bar changes the window's style flags, which makes the
    // component get a new peer.
    window.setUsingNativeTitleBar(true);
    // Without a changed handle, the checks below would merely read the first window's properties
    // again.
    ASSERT_NE(window.getPeer()->getNativeHandle(), first);
    const auto declared = readDeclared(window);
    EXPECT_EQ(declared.windowClass, WindowIdentity::kWindowClass);
    EXPECT_EQ(declared.iconLongs, 2 + 16 * 16);
}
