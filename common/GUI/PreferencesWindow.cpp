/*
 * Supplies only constructor arguments; the window's behaviour comes from ToolWindow.
 */
#include "common/GUI/PreferencesWindow.h"

#include "common/Core/MessageIds.h"

PreferencesWindow::PreferencesWindow()
    : ToolWindow("Preferences_DialogTitle", 480, 360, MessagePreferencesWindowClosed)
{
}
