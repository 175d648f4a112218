#pragma once

#include <juce_core/juce_core.h>

namespace vxtest
{
/** Finds top-level windows by title on the test's X display and asks them to
    close the way a window manager's close button does. */
class X11Windows
{
public:
    /** Opens the display and makes sure the window-manager atoms exist; create
        it before the program under test starts. */
    X11Windows();
    ~X11Windows();

    bool isOpen() const { return m_display != nullptr; }

    /** The id of a window with this title, or 0. */
    unsigned long findWindow(const juce::String& title) const;

    /** Sends WM_DELETE_WINDOW to the window. */
    void requestClose(unsigned long window) const;

private:
    void* m_display = nullptr;
};
} // namespace vxtest
