#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The preferences window. Its close button broadcasts
    MessagePreferencesWindowClosed unless a modal dialog is showing. */
class PreferencesWindow : public juce::DocumentWindow
{
public:
    PreferencesWindow();
    ~PreferencesWindow() override;

    void closeButtonPressed() override;
};
