#pragma once

#include <juce_core/juce_core.h>

#include "tests/support/StartedProcess.h"

namespace vxtest
{
/** A window manager that honours size hints (openbox) on the test's display,
    with its settings in a folder of the test's own, running from
    construction until destruction, when it is ended within a bound. */
class WindowManagerRun
{
public:
    /** Starts it with the given folder as its home. */
    explicit WindowManagerRun(const juce::File& home);
    WindowManagerRun(const WindowManagerRun&) = delete;
    WindowManagerRun& operator=(const WindowManagerRun&) = delete;

    /** Waits until it manages the screen (its check window is on the root,
        where it also publishes the work area); false when it ended first. */
    bool waitUntilRunning();

private:
    StartedProcess m_process;
};
} // namespace vxtest
