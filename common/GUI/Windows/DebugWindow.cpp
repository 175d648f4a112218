/*
 * Opens a visible, resizable window around a new DebugMainComponent, near the top left corner.
 */
#include "common/GUI/Windows/DebugWindow.h"

#include "common/Base/ApplicationMessage.h"
#include "common/GUI/Windows/DebugMainComponent.h"

DebugWindow::DebugWindow()
    : ModelessWindow("DebugWindow", juce::Colours::lightgrey, new DebugMainComponent(), "Debug Window",
                     MessageDebugWindowClosed, Closing::always)
{
    setSize(500, 300);
    setTopLeftPosition(30, 30);
    // The false selects draggable borders instead of a corner grip.
    setResizable(true, false);
    setVisible(true);
}

DebugWindow::~DebugWindow() = default;
