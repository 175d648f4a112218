#include "common/GUI/Windows/DebugWindow.h"

#include "common/Core/ApplicationMessage.h"
#include "common/Core/Utilities.h"
#include "common/GUI/Windows/DebugMainComponent.h"

DebugWindow::DebugWindow()
    : juce::DocumentWindow("DebugWindow", juce::Colours::lightgrey,
                           juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, true)
{
    setContentOwned(new DebugMainComponent(), true);
    setSize(500, 300);
    setTopLeftPosition(30, 30);
    setUsingNativeTitleBar(false);
    setResizable(true, false);
    setName("Debug Window");
    setVisible(true);
}

DebugWindow::~DebugWindow() = default;

void DebugWindow::closeButtonPressed()
{
    broadcastMessage(new ApplicationMessage(MessageDebugWindowClosed), nullptr);
}
