#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A document window with a title, a white background and no title-bar buttons. */
class TempDialogWithNoCloseButton : public juce::DocumentWindow
{
public:
    explicit TempDialogWithNoCloseButton(const juce::String& title)
        : juce::DocumentWindow(title, juce::Colours::white, 0, true)
    {
    }

    /** The window manager's close request is ignored: the dialog ends only
        through its own button. */
    void closeButtonPressed() override {}
};
