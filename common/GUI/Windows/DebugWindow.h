#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "common/GUI/Windows/ModelessWindow.h"

/** A developer's window with the live core state and the current effect,
    polled four times a second. Its close always asks the Host to delete it. */
class DebugWindow : public ModelessWindow
{
public:
    DebugWindow();
    ~DebugWindow() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DebugWindow)
};
