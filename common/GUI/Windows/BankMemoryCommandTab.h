#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** A bank memory tab that is one button bound to a command and a description
    below it; the Backup and Restore tabs are made of it. */
class BankMemoryCommandTab : public juce::Component
{
public:
    BankMemoryCommandTab(const juce::String& buttonName, int commandId, const juce::String& buttonKey,
                         const juce::String& descriptionKey);
    ~BankMemoryCommandTab() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::TextButton& getButton() { return *m_button; }

private:
    std::unique_ptr<juce::TextButton> m_button;
    std::unique_ptr<juce::TextEditor> m_description;

    JUCE_DECLARE_NON_COPYABLE(BankMemoryCommandTab)
};
