#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "library/tbx/CTBXSingleton.h"

class Exception;

/** The application's one message box: a message looked up by key, with the
    optional "_Detail1" and "_Detail2" lines, an OK and optionally a Cancel
    button. Its operations are static; it is never instantiated. */
class MessageDisplay : private CTBXSingleton<MessageDisplay>
{
public:
    /** Returns 1 for OK, 0 for Cancel. */
    static int show(const juce::String& key, juce::AlertWindow::AlertIconType icon, bool withCancel);
    /** The exception's message; its detail key, when it has one, gives the first detail line. */
    static int show(const Exception& exception);
    /** A warning about a file: the key's message, and as the detail line the
        key's own first detail (if any) with the file's full path below it. */
    static int showAboutFile(const juce::String& key, const juce::File& file);
    /** A warning about a file from an exception: its message, and as the
        detail line its detail (see show) with the file's full path below it. */
    static int showAboutFile(const Exception& exception, const juce::File& file);
    static int show(const juce::String& title, const juce::String& message, const juce::String& detail1,
                    const juce::String& detail2, juce::AlertWindow::AlertIconType icon, bool withCancel,
                    const juce::String& key = {});

private:
    MessageDisplay() = delete;
};
