#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Asks for the folder and the file-name prefix of banks received into
    files, filled from and written back to the receive selection state. OK
    ends the dialog with 1 once the folder is a full path that exists (after
    offering to create it) and the prefix makes file names inside it; Cancel
    and Escape end it with 0 and nothing stored. */
class MultipleFileSelectorComponent : public juce::Component,
                                      private juce::TextEditor::Listener,
                                      private juce::Button::Listener
{
public:
    MultipleFileSelectorComponent();
    ~MultipleFileSelectorComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::TextEditor& getFolderEditor() { return m_folderEditor; }
    juce::TextEditor& getPrefixEditor() { return m_prefixEditor; }
    juce::Label& getFileNameLabel() { return m_fileNameLabel; }
    juce::TextButton& getOkButton() { return m_okButton; }
    juce::TextButton& getCancelButton() { return m_cancelButton; }
    juce::TextButton& getBrowseButton() { return m_browseButton; }

    void updateFileNameLabel();

    /** Whether every received bank's file named with the prefix would be a
        direct child of the folder with a name the file system takes. */
    static bool isUsablePrefix(const juce::String& prefix, const juce::File& folder);

    /** The longest file name, in bytes, that the file system takes. */
    static constexpr int kMaxFileNameBytes = 255;

private:
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void buttonClicked(juce::Button* button) override;
    void confirm();
    void browse();
    /** A warning box; true for OK. */
    bool showMessageBox(const juce::String& title, const juce::String& message, bool withCancel);
    void closeDialog(int result);

    juce::TextEditor m_folderEditor{"new text editor"};
    juce::Label m_folderLabel{"new label"};
    juce::TextButton m_browseButton{"new button"};
    juce::TextEditor m_prefixEditor{"new text editor"};
    juce::Label m_prefixLabel{"new label"};
    juce::TextButton m_okButton{"new button"};
    juce::TextButton m_cancelButton{"new button"};
    juce::Label m_fileNameLabel{"new label"};
};
