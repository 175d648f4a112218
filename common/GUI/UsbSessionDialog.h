#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The communication dialog, shown while a session with the instrument runs.
    It has no close button: it goes away when the session ends. */
class UsbSessionDialog : public juce::DocumentWindow
{
public:
    explicit UsbSessionDialog(const juce::String& title);
    ~UsbSessionDialog() override;

    void closeButtonPressed() override {}
};
