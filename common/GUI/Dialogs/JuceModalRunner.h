#pragma once

#include "common/Base/ModalRunner.h"
#include "common/GUI/Controls/BoxLookAndFeel.h"

/** Shows the system's modal interactions as real windows. */
class JuceModalRunner : public ModalRunner
{
public:
    /** The message box in the editor's box style: title, message, the first
        detail in a read-only editor, the second as a text block, and the
        buttons with their shortcut keys; no icon. A window-manager close
        answers 0. */
    int runBox(const ModalBox& box) override;
    int runDialog(const ModalDialog& dialog) override;
    /** A desktop chooser (zenity or kdialog) when one is installed, else the
        framework's chooser in the editor's box style with the keyboard focus
        in its name field. Either proposes the chooser's file name; the save
        chooser warns before replacing. */
    juce::File runChooser(const ModalChooser& chooser) override;
    /** The progress dialog without a close box. */
    int runProgress(const ModalProgress& progress) override;

    /** Builds the box's window without running it; the detail editor, when
        there is one, is handed out, since the window does not own it. The
        window draws with the look and feel given, which must outlive it. */
    static std::unique_ptr<juce::AlertWindow> createBoxWindow(const ModalBox& box,
                                                              std::unique_ptr<juce::TextEditor>& detailEditor,
                                                              BoxLookAndFeel& look);

    /** The file a chooser starts at: its folder, or the proposed name in it. */
    static juce::File getStartingFile(const ModalChooser& chooser);

    /** The component ID of the first detail's editor. */
    static constexpr const char* kDetailEditorId = "MessageDetail";

private:
    static std::unique_ptr<juce::TextEditor> createDetailEditor(const juce::String& text);
    static juce::File runOwnChooser(const ModalChooser& chooser);
};
