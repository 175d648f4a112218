#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** The bank memory window's Backup tab: one button bound to the command that
    backs the whole instrument up into one file, and a description. */
class BankMemoryBackupAllComponent : public juce::Component, private juce::Button::Listener
{
public:
    static constexpr int kBackupCommand = 58;

    BankMemoryBackupAllComponent();
    ~BankMemoryBackupAllComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::TextButton& getButton() { return *m_button; }

private:
    /** The command runs through the command manager; nothing to do here. */
    void buttonClicked(juce::Button*) override {}

    std::unique_ptr<juce::TextButton> m_button;
    std::unique_ptr<juce::TextEditor> m_description;

    JUCE_DECLARE_NON_COPYABLE(BankMemoryBackupAllComponent)
};
