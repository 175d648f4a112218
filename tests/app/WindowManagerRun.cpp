#include "tests/app/WindowManagerRun.h"

#include "tests/app/EditorRun.h"

// Last: its macros (None, Bool) would clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace vxtest
{
WindowManagerRun::WindowManagerRun(const juce::File& home, Kind kind)
{
    home.createDirectory();
    // --replace: a manager that a test ended just before holds the screen
    // until the X server has seen its connection close.
    juce::StringArray command{"/usr/bin/env", "HOME=" + home.getFullPathName(),
                              "XDG_CONFIG_HOME=" + home.getChildFile(".config").getFullPathName(),
                              "XDG_CACHE_HOME=" + home.getChildFile(".cache").getFullPathName()};
    if (kind == Kind::icewm)
    {
        // Its own settings folder, so that no user's settings or start-up
        // programs come along; the taskbar, whose clock and monitors only
        // add load and would change the work area after the start, is off.
        const auto settings = home.getChildFile("icewm");
        settings.createDirectory();
        settings.getChildFile("preferences").replaceWithText("ShowTaskBar=0\n");
        command.addArray({"ICEWM_PRIVCFG=" + settings.getFullPathName(), "icewm", "--replace"});
    }
    else
    {
        command.addArray({"openbox", "--sm-disable", "--replace"});
    }
    m_process.start(command);
}

bool WindowManagerRun::waitUntilRunning()
{
    if (!m_process.isStarted())
        return false;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const bool running = waitFor(
        [&]
        {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, remaining = 0;
            unsigned char* data = nullptr;
            XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                               &format, &count, &remaining, &data);
            if (data != nullptr)
                XFree(data);
            return count == 1 || !m_process.isRunning();
        });
    XCloseDisplay(display);
    return running && m_process.isRunning();
}
} // namespace vxtest
