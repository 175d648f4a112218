#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "common/GUI/Controls/EditorTooltip.h"

/** A window beside the main window that owns its content and shows the
    editor's own title bar with a minimise and a close button. Its close
    button, and a close from the window manager, broadcast the window's
    closed message, on which its owner deletes it; a window made to wait
    for modal dialogs ignores the close while one is showing. The
    application's key shortcuts work from it as from the main window. */
class ModelessWindow : public juce::DocumentWindow
{
public:
    /** Whether a showing modal dialog keeps the window open. */
    enum class Closing
    {
        always,
        unlessModalDialogShows
    };

    ~ModelessWindow() override;

    void closeButtonPressed() override;

protected:
    /** Takes the content and the title; the window places and shows itself. */
    ModelessWindow(const juce::String& windowName, juce::Colour background, juce::Component* content,
                   const juce::String& title, int closedMessage, Closing closing);

private:
    int m_closedMessage;
    Closing m_closing;
    juce::SharedResourcePointer<EditorTooltip> m_tooltip;

    JUCE_DECLARE_NON_COPYABLE(ModelessWindow)
};
