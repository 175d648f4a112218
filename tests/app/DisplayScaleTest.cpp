// The editor on a dense display whose desktop publishes its resolution only
// as Xft.dpi (set here with xrdb, as desktop sessions do), under a window
// manager that holds windows to the size limits they declare (openbox): at
// 192 and 144 dpi the main window takes twice and one and a half times the
// device pixels it takes without it, and declares limits scaled alike. Where
// the desktop's settings manager asks for a scale of 2 itself, Xft.dpi does
// not double it again. The windows are photographed into the build's
// screenshots.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <vector>

#include "tests/app/EditorRun.h"
#include "tests/app/WindowManagerRun.h"
#include "tests/app/X11Windows.h"
#include "tests/support/ComponentSnapshot.h"
#include "tests/support/StartedProcess.h"

// Last: its macros (None, Bool) would clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace
{
using vxtest::waitFor;

const juce::String kTitle = "vexaGRAINBOX Editor - ";

juce::String output(const juce::StringArray& command)
{
    juce::String printed;
    vxtest::StartedProcess::run(command, vxtest::kGenerousTimeoutMs, &printed);
    return printed;
}

bool run(const juce::StringArray& command)
{
    return vxtest::StartedProcess::run(command, vxtest::kGenerousTimeoutMs) == 0;
}

/** A desktop's settings manager as far as the scale goes: it owns the
    XSETTINGS selection of screen 0 and publishes Gdk/WindowScalingFactor. */
class ScalingSettingsManager
{
public:
    explicit ScalingSettingsManager(std::uint32_t scale) : m_display(XOpenDisplay(nullptr))
    {
        if (m_display == nullptr)
            return;
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        const Atom settings = XInternAtom(m_display, "_XSETTINGS_SETTINGS", False);
        // The settings in the host's byte order: a header, then one integer setting.
        std::vector<unsigned char> bytes;
        const auto add = [&bytes](const void* data, std::size_t size)
        {
            const auto* begin = static_cast<const unsigned char*>(data);
            bytes.insert(bytes.end(), begin, begin + size);
        };
        const std::uint16_t one = 1;
        const unsigned char byteOrder =
            *reinterpret_cast<const unsigned char*>(&one) == 1 ? LSBFirst : MSBFirst;
        const std::uint32_t serial = 0;
        const std::uint32_t count = 1;
        const char name[] = "Gdk/WindowScalingFactor";
        const std::uint16_t nameLength = sizeof(name) - 1;
        add(&byteOrder, 1);
        bytes.resize(bytes.size() + 3);
        add(&serial, 4);
        add(&count, 4);
        bytes.push_back(0); // an integer
        bytes.push_back(0);
        add(&nameLength, 2);
        add(name, nameLength);
        bytes.resize((bytes.size() + 3) & ~std::size_t{3});
        add(&serial, 4);
        add(&scale, 4);
        XChangeProperty(m_display, m_window, settings, settings, 8, PropModeReplace, bytes.data(),
                        static_cast<int>(bytes.size()));
        XSetSelectionOwner(m_display, XInternAtom(m_display, "_XSETTINGS_S0", False), m_window, CurrentTime);
        XSync(m_display, False);
    }
    ~ScalingSettingsManager()
    {
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }
    ScalingSettingsManager(const ScalingSettingsManager&) = delete;
    ScalingSettingsManager& operator=(const ScalingSettingsManager&) = delete;

    bool isOwner() const
    {
        return m_display != nullptr &&
               XGetSelectionOwner(m_display, XInternAtom(m_display, "_XSETTINGS_S0", False)) == m_window;
    }

private:
    Display* m_display = nullptr;
    Window m_window = 0;
};

/** The main window as the window manager keeps it: its size and the limits
    it declares, in device pixels. */
struct ShownWindow
{
    std::pair<int, int> size;
    vxtest::WindowSizeLimits limits;
    /** The width and height of the window manager's frame. */
    std::pair<int, int> frame;
    /** Its picture, once it had settled. */
    juce::File picture;

    /** The smallest size the limits allow with the frame: the window system
        takes the frame off the window's own limits before it declares them. */
    std::pair<int, int> minimumWithFrame() const
    {
        return {limits.minimumWidth + frame.first, limits.minimumHeight + frame.second};
    }
};

/** How far a scaled width or height may be from the unscaled one times the
    scale, in device pixels: where the window stands at its limits, the
    window manager's frame, which the window system takes off the limits,
    has the same device pixels at every scale. */
constexpr double kFrameAllowance = 4.0;

void expectScaled(std::pair<int, int> scaled, std::pair<int, int> single, double scale)
{
    EXPECT_NEAR(scaled.first, scale * single.first, kFrameAllowance) << "width at " << scale << "x";
    EXPECT_NEAR(scaled.second, scale * single.second, kFrameAllowance) << "height at " << scale << "x";
}

void expectWithinItsLimits(const ShownWindow& shown)
{
    EXPECT_GT(shown.limits.minimumWidth, 0);
    EXPECT_GT(shown.limits.maximumHeight, 0);
    EXPECT_GE(shown.size.first, shown.limits.minimumWidth);
    EXPECT_LE(shown.size.first, shown.limits.maximumWidth);
    EXPECT_GE(shown.size.second, shown.limits.minimumHeight);
    EXPECT_LE(shown.size.second, shown.limits.maximumHeight);
}

/** The number of colours in an area of a picture, given in the window's
    units and taken a device pixel inside its edges. */
int coloursIn(const juce::File& picture, double scale, int left, int top, int right, int bottom)
{
    const auto x = static_cast<int>(std::ceil(left * scale)) + 1;
    const auto y = static_cast<int>(std::ceil(top * scale)) + 1;
    const auto width = static_cast<int>(std::floor(right * scale)) - 1 - x;
    const auto height = static_cast<int>(std::floor(bottom * scale)) - 1 - y;
    const auto crop =
        juce::String(width) + "x" + juce::String(height) + "+" + juce::String(x) + "+" + juce::String(y);
    return output({"convert", picture.getFullPathName(), "-crop", crop, "+repage", "-format", "%k", "info:"})
        .getIntValue();
}

/** The browser's list, empty for a new user, is one flat colour: its lower
    part, clear of its frame and scroll bars, below the window's menu bar. */
void expectFlatBrowserList(const ShownWindow& shown, double scale)
{
    const int menuBar = 20;
    const int height = static_cast<int>(std::lround(shown.size.second / scale));
    EXPECT_EQ(coloursIn(shown.picture, scale, 15, menuBar + 120, 210, height - 30), 1)
        << "the browser's list is not flat at " << scale << "x: " << shown.picture.getFullPathName();
}

class DisplayScale : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(windows.isOpen()) << "this test needs an X display";
        ASSERT_TRUE(windowManager.waitUntilRunning()) << "openbox is installed by scripts/setup";
    }
    void TearDown() override
    {
        run({"xrdb", "-remove"});
        root.deleteRecursively();
    }

    /** The main window once it has settled, for a new user's editor; its
        picture is saved under the name. */
    ShownWindow showMainWindow(const juce::String& name)
    {
        const vxtest::EditorUser user(root.getChildFile(name));
        vxtest::EditorRun editor(user, root);
        EXPECT_TRUE(editor.isStarted());
        unsigned long window = 0;
        EXPECT_TRUE(waitFor(
            [&]
            {
                window = windows.findWindow(kTitle);
                return !editor.isRunning() || window != 0;
            }));
        if (window == 0)
            return {};

        // Settled: painted (not all black) and the same in two pictures in a row.
        const auto folder = vxtest::getSnapshotFolder();
        folder.createDirectory();
        const auto picture = folder.getChildFile("display_scale_" + name + ".png");
        const auto previous = root.getChildFile("previous.png");
        previous.deleteFile();
        std::pair<int, int> size;
        const auto settled = [&]
        {
            const auto before = windows.sizeOf(window);
            if (!run({"import", "-window", juce::String(window), picture.getFullPathName()}))
                return false;
            const bool painted =
                output({"convert", picture.getFullPathName(), "-format", "%[fx:mean]", "info:"})
                    .getDoubleValue() > 0.0;
            const bool stable =
                previous.existsAsFile() && output({"compare", "-metric", "AE", previous.getFullPathName(),
                                                   picture.getFullPathName(), "null:"})
                                                   .getIntValue() == 0;
            picture.copyFileTo(previous);
            size = windows.sizeOf(window);
            return painted && stable && size == before;
        };
        EXPECT_TRUE(waitFor(settled)) << name;
        const ShownWindow result{size, windows.sizeLimitsOf(window), windows.frameOf(window), picture};

        const auto closed = [&]
        {
            for (const auto shown : windows.findWindows(kTitle))
                windows.requestClose(shown);
            return waitFor([&] { return !editor.isRunning(); }, 1000);
        };
        EXPECT_TRUE(waitFor(closed)) << "the editor did not quit";
        const auto printed = editor.waitForEnd();
        EXPECT_EQ(editor.getExitCode(), 0u);
        EXPECT_TRUE(vxtest::EditorRun::assertionLines(printed).isEmpty()) << printed;
        return result;
    }

    /** Merges resources into the display's RESOURCE_MANAGER, as a session does. */
    bool setResources(const juce::String& resources)
    {
        const auto file = root.getChildFile("resources");
        return root.createDirectory() && file.replaceWithText(resources) &&
               run({"xrdb", "-merge", file.getFullPathName()});
    }

    juce::File root =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("scale", "");
    vxtest::X11Windows windows;
    vxtest::WindowManagerRun windowManager{root.getChildFile("window-manager")};
};

TEST_F(DisplayScale, XftDpiScalesTheMainWindowAndItsLimitsUnderAWindowManager)
{
    const auto single = showMainWindow("1x");
    ASSERT_GT(single.size.first, 0);
    expectWithinItsLimits(single);
    expectFlatBrowserList(single, 1.0);

    const struct
    {
        const char* dpi;
        double scale;
    } dense[] = {{"192", 2.0}, {"144", 1.5}};
    for (const auto& [dpi, scale] : dense)
    {
        SCOPED_TRACE(juce::String("Xft.dpi ") + dpi);
        ASSERT_TRUE(setResources(juce::String("Xft.dpi: ") + dpi + "\n"))
            << "xrdb (x11-xserver-utils) is installed by scripts/setup";
        const auto shown = showMainWindow(juce::String(dpi) + "dpi");
        expectScaled(shown.size, single.size, scale);
        expectFlatBrowserList(shown, scale);
        expectWithinItsLimits(shown);
        expectScaled(shown.minimumWithFrame(), single.minimumWithFrame(), scale);
        EXPECT_EQ(shown.limits.maximumWidth, shown.limits.minimumWidth) << "only the height can change";
    }

    // The settings manager's scale of 2 alone doubles the window; with
    // Xft.dpi 192 beside it the window is twice its size, not four times.
    ASSERT_TRUE(setResources("Xft.dpi: 192\n"));
    const ScalingSettingsManager manager(2);
    ASSERT_TRUE(manager.isOwner());
    expectScaled(showMainWindow("2x_settings_and_xft").size, single.size, 2.0);
    ASSERT_TRUE(run({"xrdb", "-remove"}));
    expectScaled(showMainWindow("2x_settings").size, single.size, 2.0);
}
} // namespace

namespace
{
// At Xft.dpi 192, under the window manager, the communication dialog of each
// of several bank receives appears at the place and the size it keeps until
// it goes, and no window of the editor shows at the screen's corner.
TEST_F(DisplayScale, EachReceivesDialogAppearsAtItsPlaceAndSizeAtTwiceTheScale)
{
    const juce::String sessionTitle = "Receive Current Bank";
    const juce::String question = "Save Changes?";
    ASSERT_TRUE(setResources("Xft.dpi: 192\n"));
    const vxtest::EditorUser user(root.getChildFile("receives"));
    // Replies that take a moment: the dialog stays long enough to be read.
    vxtest::EditorRun editor(user, root, {}, {}, {"VXGBX_SIMULATED_LATENCY_MS=10"});
    ASSERT_TRUE(editor.isStarted());
    unsigned long window = 0;
    ASSERT_TRUE(waitFor(
        [&]
        {
            window = windows.findWindow(kTitle);
            return !editor.isRunning() || window != 0;
        }));
    ASSERT_NE(window, 0u) << editor.waitForEnd();

    windows.watchMaps();
    juce::Array<vxtest::MappedWindow> shown;
    const auto take = [&] { shown.addArray(windows.takeMappedWindows()); };
    const auto clickLowerMiddle = [&](unsigned long box)
    {
        // The middle button along a box's bottom, 24 units above it.
        const auto size = windows.sizeOf(box);
        run({"xdotool", "mousemove", "--window", juce::String(box), juce::String(size.first / 2),
             juce::String(size.second - 48), "click", "1"});
    };
    const int receives = 3;
    for (int i = 0; i < receives; ++i)
    {
        SCOPED_TRACE("receive " + juce::String(i + 1));
        take();
        const int before = shown.size();
        run({"xdotool", "windowfocus", "--sync", juce::String(window), "key", "--clearmodifiers", "ctrl+l"});
        if (i > 0)
        {
            // The bank received before is not saved: No to the question.
            unsigned long box = 0;
            ASSERT_TRUE(waitFor(
                [&]
                {
                    take();
                    return (box = windows.findWindow(question)) != 0;
                }));
            clickLowerMiddle(box);
        }
        const auto dialogCameAndWent = [&]
        {
            take();
            return std::any_of(shown.begin() + before, shown.end(),
                               [&](const vxtest::MappedWindow& m) { return m.title == sessionTitle; }) &&
                   windows.findWindow(sessionTitle) == 0 && windows.titleOf(window).endsWith("(modified)");
        };
        ASSERT_TRUE(waitFor(dialogCameAndWent)) << "no communication dialog";
    }
    take();

    int dialogs = 0;
    for (const auto& entry : shown)
    {
        if (entry.title.startsWith(kTitle))
            continue;
        SCOPED_TRACE("window " + juce::String::toHexString(static_cast<juce::int64>(entry.window)) + " '" +
                     entry.title + "' at " + juce::String(entry.x) + "," + juce::String(entry.y) + " " +
                     juce::String(entry.width) + "x" + juce::String(entry.height) +
                     (entry.moved ? " (moved)" : ""));
        // Where and how large the display showed it first, and last.
        const auto first =
            std::find_if(shown.begin(), shown.end(),
                         [&](const vxtest::MappedWindow& m) { return m.window == entry.window && !m.moved; });
        ASSERT_NE(first, shown.end());
        EXPECT_FALSE(first->x == 0 && first->y == 0) << "shown at the screen's corner";
        EXPECT_FALSE(entry.x == 0 && entry.y == 0) << "moved to the screen's corner";
        EXPECT_EQ(entry.x, first->x) << "moved after it appeared";
        EXPECT_EQ(entry.y, first->y) << "moved after it appeared";
        if (entry.title != sessionTitle || entry.moved)
            continue;
        ++dialogs;
        // Its last place and size: of its last entry.
        const vxtest::MappedWindow* last = &entry;
        for (const auto& later : shown)
            if (later.window == entry.window)
                last = &later;
        EXPECT_EQ(entry.width, last->width) << "the dialog appeared at another size than its final one";
        EXPECT_EQ(entry.height, last->height) << "the dialog appeared at another size than its final one";
    }
    EXPECT_EQ(dialogs, receives);

    // Quit without saving.
    for (const auto main : windows.findWindows(kTitle))
        windows.requestClose(main);
    unsigned long box = 0;
    if (waitFor([&] { return !editor.isRunning() || (box = windows.findWindow(question)) != 0; }) && box != 0)
        clickLowerMiddle(box);
    EXPECT_TRUE(waitFor([&] { return !editor.isRunning(); })) << "the editor did not quit";
    const auto printed = editor.waitForEnd();
    EXPECT_TRUE(vxtest::EditorRun::assertionLines(printed).isEmpty()) << printed;
}
} // namespace
