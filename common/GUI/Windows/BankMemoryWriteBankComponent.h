#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

/** The bank memory window's Write tab: per bank a toggle, the path of the
    bank file chosen for it and a button that chooses that file, all kept in
    the write selection state; and the button bound to the command that
    writes the selected banks. A chosen file is read at once: its bank name
    labels the row, and a file that does not load resets the row. */
class BankMemoryWriteBankComponent : public juce::Component, private juce::Button::Listener
{
public:
    BankMemoryWriteBankComponent();
    ~BankMemoryWriteBankComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::ToggleButton& getBankToggle(int bank) { return *m_toggles.at(static_cast<size_t>(bank)); }
    juce::TextEditor& getPathEditor(int bank) { return *m_pathEditors.at(static_cast<size_t>(bank)); }
    juce::TextButton& getFileButton(int bank) { return *m_fileButtons.at(static_cast<size_t>(bank)); }
    juce::TextButton& getWriteButton() { return *m_writeButton; }

private:
    void buttonClicked(juce::Button* button) override;
    void chooseFile(int bank);
    void showRow(int bank);

    std::vector<std::unique_ptr<juce::ToggleButton>> m_toggles;
    std::vector<std::unique_ptr<juce::TextEditor>> m_pathEditors;
    std::vector<std::unique_ptr<juce::TextButton>> m_fileButtons;
    std::unique_ptr<juce::TextButton> m_writeButton;
    std::unique_ptr<juce::TextEditor> m_description;

    JUCE_DECLARE_NON_COPYABLE(BankMemoryWriteBankComponent)
};
