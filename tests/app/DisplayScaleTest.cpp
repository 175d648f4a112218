// The editor on a dense display whose desktop publishes its resolution only
// as Xft.dpi (set here with xrdb, as desktop sessions do): the main window
// takes twice the device pixels it takes without it. Where the desktop's
// settings manager asks for a scale of 2 itself, Xft.dpi does not double it
// again. The windows are photographed into the build's screenshots.

#include <cstdint>
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <vector>

#include "tests/app/EditorRun.h"
#include "tests/app/X11Windows.h"
#include "tests/support/ComponentSnapshot.h"

// Last: its macros (None, Bool) would clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace
{
using vxtest::waitFor;

const juce::String kTitle = "vexaGRAINBOX Editor - ";

juce::String output(const juce::StringArray& command)
{
    juce::ChildProcess process;
    return process.start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr)
               ? process.readAllProcessOutput()
               : juce::String();
}

bool run(const juce::StringArray& command)
{
    juce::ChildProcess process;
    return process.start(command) && process.waitForProcessToFinish(vxtest::kGenerousTimeoutMs) &&
           process.getExitCode() == 0;
}

/** A desktop as far as the scale goes: its settings manager owns the
    XSETTINGS selection of screen 0 and publishes Gdk/WindowScalingFactor,
    and its window manager publishes the work area (the window system reads
    a display's scale only where there is one). */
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
        const long workArea[] = {0, 0, DisplayWidth(m_display, 0), DisplayHeight(m_display, 0)};
        XChangeProperty(m_display, DefaultRootWindow(m_display),
                        XInternAtom(m_display, "_NET_WORKAREA", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(workArea), 4);
        XSync(m_display, False);
    }
    ~ScalingSettingsManager()
    {
        if (m_display == nullptr)
            return;
        XDeleteProperty(m_display, DefaultRootWindow(m_display),
                        XInternAtom(m_display, "_NET_WORKAREA", False));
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

class DisplayScale : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(windows.isOpen()) << "this test needs an X display"; }
    void TearDown() override
    {
        run({"xrdb", "-remove"});
        root.deleteRecursively();
    }

    /** The main window's size in device pixels once it has settled, for a
        new user's editor; its picture is saved under the name. */
    std::pair<int, int> showMainWindow(const juce::String& name)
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
        return size;
    }

    /** Merges resources into the display's RESOURCE_MANAGER, as a session does. */
    bool setResources(const juce::String& resources)
    {
        const auto file = root.getChildFile("resources");
        return root.createDirectory() && file.replaceWithText(resources) &&
               run({"xrdb", "-merge", file.getFullPathName()});
    }

    vxtest::X11Windows windows;
    juce::File root =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("scale", "");
};

TEST_F(DisplayScale, XftDpiOf192DoublesTheMainWindowInDevicePixels)
{
    const auto single = showMainWindow("1x");
    ASSERT_GT(single.first, 0);
    ASSERT_TRUE(setResources("Xft.dpi: 192\n")) << "xrdb (x11-xserver-utils) is installed by scripts/setup";
    ASSERT_EQ(output({"xrdb", "-query"}).trim(), "Xft.dpi:\t192");
    const auto doubled = showMainWindow("2x");
    EXPECT_EQ(doubled.first, 2 * single.first);
    EXPECT_EQ(doubled.second, 2 * single.second);

    // The settings manager's scale of 2 alone doubles the window; with
    // Xft.dpi 192 beside it the window stays at twice its size, not four times.
    const ScalingSettingsManager manager(2);
    ASSERT_TRUE(manager.isOwner());
    const auto scaledByTheDesktop = showMainWindow("2x_settings_and_xft");
    EXPECT_EQ(scaledByTheDesktop, doubled);
    ASSERT_TRUE(run({"xrdb", "-remove"}));
    EXPECT_EQ(showMainWindow("2x_settings"), doubled);
}
} // namespace
