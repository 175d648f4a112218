#pragma once

#include <juce_graphics/juce_graphics.h>
#include <map>

namespace vxtest
{
/** The windows mapped and unmapped at the top level of the test's display,
    heard as the X server reports them (no polling of the window tree), and
    where windows are on the screen. */
class TopLevelEvents
{
public:
    TopLevelEvents();
    ~TopLevelEvents();
    TopLevelEvents(const TopLevelEvents&) = delete;
    TopLevelEvents& operator=(const TopLevelEvents&) = delete;

    bool isOpen() const { return m_display != nullptr; }

    /** Drops the events heard so far (keeping where they left the windows). */
    void forget();

    /** The next window mapped without the window manager (a pop-up: menus
        are such windows), or 0 when none maps within the time. */
    unsigned long nextPopUpMapped(int timeoutMs);

    /** Whether the window is unmapped or destroyed within the time. */
    bool goesWithin(unsigned long window, int timeoutMs);

    /** The area on the screen that a window at the top level had when it
        was mapped, as the events heard so far tell it (also once it has gone
        again), empty for one not heard of. */
    juce::Rectangle<int> mappedAreaOf(unsigned long window) const;

    /** The window's area on the screen, empty when it is gone. */
    juce::Rectangle<int> screenAreaOf(unsigned long window) const;

    /** Where a window and the window manager's frame around it are on the
        screen, read at one moment. */
    struct Placement
    {
        juce::Rectangle<int> window;
        /** The window's top-level ancestor: the frame, or the window itself
            when it has none. */
        juce::Rectangle<int> frame;
    };
    /** The window's placement, read while the server is held, so that a
        window manager's change in several steps is seen before or after
        each step, never in between; empty areas when the window is gone. */
    Placement placementOf(unsigned long window) const;

    bool isViewable(unsigned long window) const;

private:
    /** The next event, waiting at most until the time from the first call
        of a search is up; notes where the top-level windows are. */
    bool next(void* event, int timeoutMs);

    void* m_display;
    /** The top-level windows' areas as their create and configure events
        left them. */
    std::map<unsigned long, juce::Rectangle<int>> m_areas;
    /** The areas the windows had when they were mapped. */
    std::map<unsigned long, juce::Rectangle<int>> m_mappedAreas;
};
} // namespace vxtest
