#pragma once

#include <juce_core/juce_core.h>
#include <map>
#include <utility>
#include <vector>

namespace vxtest
{
/** An icon a window declares: its size and its pixels as ARGB, row by row. */
struct WindowIcon
{
    int width = 0;
    int height = 0;
    std::vector<juce::uint32> argb;
};

/** The smallest and largest size a window asks a window manager to keep it
    within (WM_NORMAL_HINTS); 0 for a limit it does not declare. */
struct WindowSizeLimits
{
    int minimumWidth = 0;
    int minimumHeight = 0;
    int maximumWidth = 0;
    int maximumHeight = 0;
};

/** A window the display mapped on its root while maps were watched, or one
    of those that the display moved or resized while it stayed mapped: its
    place and size on the root then, and its title as read when the map was
    taken (for a window manager's frame, the title of the window it holds); a
    window already gone by then has none. */
struct MappedWindow
{
    unsigned long window = 0;
    bool gone = false;
    juce::String title;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    /** A move or resize of a window that was already mapped. */
    bool moved = false;
};

/** Finds top-level windows by title on the test's X display, reads what they
    declare to a window manager and asks them to close the way a window
    manager's close button does. It interns no atom of its own: the program
    under test must bring what it needs. */
class X11Windows
{
public:
    /** Opens the named display, by default the one DISPLAY names. */
    explicit X11Windows(const char* displayName = nullptr);
    ~X11Windows();

    bool isOpen() const { return m_display != nullptr; }

    /** The id of a shown window whose title begins with this text, or 0. */
    unsigned long findWindow(const juce::String& title) const;
    /** Every shown window whose title begins with this text. */
    juce::Array<unsigned long> findWindows(const juce::String& title) const;

    /** The shown top-level windows that declare the process id (_NET_WM_PID). */
    juce::Array<unsigned long> shownWindowsOf(int processId) const;

    /** The window's title, empty for none. */
    juce::String titleOf(unsigned long window) const;
    /** The window's width and height. */
    std::pair<int, int> sizeOf(unsigned long window) const;

    /** The size limits the window declares to a window manager. */
    WindowSizeLimits sizeLimitsOf(unsigned long window) const;
    /** The width and height the window manager's frame adds to the window
        (_NET_FRAME_EXTENTS), 0 for no frame. */
    std::pair<int, int> frameOf(unsigned long window) const;

    /** The window that has the input focus, or 0. */
    unsigned long focusedWindow() const;

    /** Whether the display knows the atom (without creating it). */
    bool atomExists(const char* name) const;
    /** The names of the atoms in the window's WM_PROTOCOLS. */
    juce::StringArray protocolsOf(unsigned long window) const;
    /** The instance and class names the window declares (WM_CLASS). */
    std::pair<juce::String, juce::String> classOf(unsigned long window) const;
    /** The first icon the window declares (_NET_WM_ICON), empty for none. */
    WindowIcon iconOf(unsigned long window) const;
    /** The process id the window declares (_NET_WM_PID), or 0. */
    int processOf(unsigned long window) const;

    /** Sends WM_DELETE_WINDOW to the window (the atoms must exist). */
    void requestClose(unsigned long window) const;

    /** From now on, notes each window the display maps on its root (without
        a window manager, which maps its frames there instead), so that a
        window that comes and goes by itself is seen even when it has gone
        before anyone looks. */
    void watchMaps();
    /** The windows mapped, and the mapped ones moved or resized, since the
        last call, in order. */
    juce::Array<MappedWindow> takeMappedWindows();

private:
    struct Place
    {
        int x = 0, y = 0, width = 0, height = 0;
        bool mapped = false;
    };

    void* m_display = nullptr;
    /** The root's children as the watched events left them. */
    std::map<unsigned long, Place> m_places;
};
} // namespace vxtest
