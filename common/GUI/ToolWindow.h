#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "common/GUI/Main/ChainedCommandTarget.h"

/** A top-level window beside the main window. Its close button broadcasts the
    given application message unless a modal dialog is showing; the GUI
    controller then deletes the window. */
class ToolWindow : public juce::DocumentWindow, public ChainedCommandTarget
{
public:
    ToolWindow(const juce::String& titleKey, int width, int height, int closedMessageId);
    ~ToolWindow() override;

    void closeButtonPressed() override;

private:
    int m_closedMessageId;
};
