#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Sends the choosers that the framework's own components open (the file-name
    component's browse button: the browser's folder chooser) through the
    installed modal runner, inside the modal bracket, so that they are the
    editor's choosers: a desktop chooser where one is installed, else the
    framework's chooser in the box style, whose Escape presses Cancel. */
class FrameworkChooserRoute
{
public:
    /** From now on the framework's file-name components choose here. Message
        thread only. */
    static void install();
    /** They open the framework's own chooser again. */
    static void remove();

    /** Runs one chooser as the file-name component asks for it (its title,
        the file to start at, its wildcard and its browser flags); the
        nonexistent file when it was cancelled or no runner is installed. */
    static juce::File choose(const juce::String& title, const juce::File& start, const juce::String& wildcard,
                             int browserFlags);
};
