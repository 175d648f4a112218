/*
 * Installs an Xlib I/O error handler that never returns to Xlib.
 */
#include "platform/linux/x11/DisplayLossHandler.h"

#include <X11/Xlib.h>
#include <unistd.h>

namespace
{
int onDisplayLost(Display*)
{
    _exit(1);
}
} // namespace

void DisplayLossHandler::install()
{
    XSetIOErrorHandler(onDisplayLost);
}
