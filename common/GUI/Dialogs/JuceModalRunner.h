#pragma once

#include "common/Core/ModalRunner.h"

/** Shows the system's modal interactions as real windows. */
class JuceModalRunner : public ModalRunner
{
public:
    /** The message box: icon, title, message, the first detail in a
        read-only editor, the second as a text block, and the buttons with
        their shortcut keys. A window-manager close answers 0. */
    int runBox(const ModalBox& box) override;
    int runDialog(const ModalDialog& dialog) override;
    /** The platform's native chooser; the save chooser warns before replacing. */
    juce::File runChooser(const ModalChooser& chooser) override;
    /** The progress dialog without a close box. */
    int runProgress(const ModalProgress& progress) override;

    /** Builds the box's window without running it; the detail editor, when
        there is one, is handed out, since the window does not own it. */
    static std::unique_ptr<juce::AlertWindow>
    createBoxWindow(const ModalBox& box, std::unique_ptr<juce::TextEditor>& detailEditor);

    /** The component ID of the first detail's editor. */
    static constexpr const char* kDetailEditorId = "MessageDetail";

private:
    static std::unique_ptr<juce::TextEditor> createDetailEditor(const juce::String& text);
};
