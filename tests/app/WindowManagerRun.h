#pragma once

#include <juce_core/juce_core.h>

#include "tests/support/StartedProcess.h"

namespace vxtest
{
/** A real window manager on the test's display, with its settings in a
    folder of the test's own, running from construction until destruction,
    when it is ended within a bound. Both kinds honour size hints. */
class WindowManagerRun
{
public:
    enum class Kind
    {
        /** openbox, with its own defaults. */
        openbox,
        /** icewm, frames alone: no taskbar. */
        icewm
    };

    /** Starts it with the given folder as its home. */
    explicit WindowManagerRun(const juce::File& home, Kind kind = Kind::openbox);
    WindowManagerRun(const WindowManagerRun&) = delete;
    WindowManagerRun& operator=(const WindowManagerRun&) = delete;

    /** Waits until it manages the screen (its check window is on the root,
        where it also publishes the work area); false when it ended first. */
    bool waitUntilRunning();

private:
    StartedProcess m_process;
};
} // namespace vxtest
